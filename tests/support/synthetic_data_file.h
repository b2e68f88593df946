// A complete synthetic data file with pictures whose every pixel says where it came from, for the
// tests on the simulated host. Every picture uses colours 0..79 only, the ones the fader drives, so
// that each frame can be predicted from the palettes alone:
//   module: the small "M.K." module (small_modules.h)
//   title: bars of colours 64..79
//   background: rows 0..124 in the base block 16..31, rows 125..198 and row 199 in 48..60 varying
//   with the column, except the bottom-left pixel, which alone has flat_colour
//   font sheet: page glyph cells solid ink, secret cells with a checker of ink on colour 22
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/sim_host.h"
#include "layout.h"

namespace test_support {

using palette = std::array<std::uint8_t, layout::palette_bytes>;

std::uint8_t title_pixel(int column, int row);
std::uint8_t background_pixel(int column, int row);
inline constexpr std::uint8_t flat_colour = 5;
const palette& title_palette();
const palette& background_palette();
std::vector<std::uint8_t> picture(std::uint8_t (*pixel)(int, int));
std::vector<std::uint8_t> font_sheet();

// The whole file, cut to `size` bytes or lengthened with 0xEE.
std::vector<std::uint8_t> data_file(std::size_t size = layout::data_file_bytes);
// Puts the file into the host under the name the intro opens.
void add_data_file(hosts::sim::sim_host& host);

}  // namespace test_support
