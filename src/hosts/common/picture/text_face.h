// The face text mode's screen is drawn in: 8x16 cells, as a VGA adapter's text mode has them, for
// the printable ASCII characters. It is the hosts' own, so a text screen needs no system font.
#pragma once

#include <array>
#include <cstdint>

namespace hosts::picture {

inline constexpr int text_cell_width = 8, text_cell_height = 16;

// A cell's rows, top first, the leftmost dot in the high bit.
using glyph_rows = std::array<std::uint8_t, text_cell_height>;

// The glyph of a byte; a blank cell for the space and for every byte outside '!'..'~'.
glyph_rows text_glyph(unsigned char code);

}  // namespace hosts::picture
