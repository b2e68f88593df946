// Where every glyph of both fonts lies on the font sheet. The intro cuts glyphs from these cells and
// the data file builder draws each glyph into exactly these cells: one table for both.
#pragma once

#include <array>
#include <cstdint>

namespace text {

// Page font: 49 glyphs 11 rows high, proportional, ink non-zero, 0 transparent.
inline constexpr std::size_t page_glyph_count = 50;  // the space has an index but no glyph
inline constexpr std::uint16_t page_glyph_rows = 11;

// Zero-terminated, searched linearly from index 0.
extern const std::array<std::uint8_t, page_glyph_count + 1> page_character_set;
extern const std::array<std::uint16_t, page_glyph_count> page_glyph_left;
extern const std::array<std::uint16_t, page_glyph_count> page_glyph_top;
extern const std::array<std::uint16_t, page_glyph_count> page_glyph_right;

// Secret font: fixed 9 x 10 cells, colour 22 transparent, every other value drawn as it stands.
inline constexpr std::size_t secret_character_count = 47;
inline constexpr std::size_t secret_cell_count = 56;
inline constexpr std::uint16_t secret_cell_width = 9;
inline constexpr std::uint16_t secret_cell_height = 10;
inline constexpr std::uint8_t secret_transparent = 22;

// Zero-terminated; the terminator itself matches byte 0 and selects cell 47.
extern const std::array<std::uint8_t, secret_character_count + 1> secret_character_set;
extern const std::array<std::uint16_t, secret_cell_count> secret_cell_left;
extern const std::array<std::uint16_t, secret_cell_count> secret_cell_top;

}  // namespace text
