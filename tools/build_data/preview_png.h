// PNG previews of what the data file holds, as the README shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace build_data {

// 8-bit RGB rows, top to bottom. Deterministic: no time stamp or text chunks.
void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
// The same PNG file's bytes, in memory.
std::vector<std::uint8_t> png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb);

// A screen image through a palette, each 6-bit component expanded as the display does (v << 2 | v >> 4).
std::vector<std::uint8_t> to_rgb(const image& img, const palette& pal, int scale, int rows);

// Colours 0..79 as a 16 x 5 grid of swatches.
std::vector<std::uint8_t> palette_swatch(const palette& pal, int cell, int& width, int& height);

}  // namespace build_data
