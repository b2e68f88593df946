// PNG previews of what the data file holds, as the README shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build_data/image.h"

namespace build_data {

// The bytes as the file's whole content.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// 8-bit RGB rows, top to bottom. Deterministic: no time stamp or text chunks.
void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
// The same PNG file's bytes, in memory.
std::vector<std::uint8_t> png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb);
// The same picture in the fewest bytes: through a palette of its colours (in the order they first
// appear) where it has no more than 256, else as RGB; compressed as tightly as zlib can.
std::vector<std::uint8_t> smallest_png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb);

// A screen image through a palette, each 6-bit component expanded as the display does (v << 2 | v >> 4).
std::vector<std::uint8_t> to_rgb(const image& img, const palette& pal, int scale, int rows);

// Colours 0..79 as a 16 x 5 grid of swatches.
std::vector<std::uint8_t> palette_swatch(const palette& pal, int cell, int& width, int& height);

}  // namespace build_data
