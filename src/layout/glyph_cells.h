// Where every glyph of both fonts lies on the data file's font sheet. The intro cuts glyphs from
// these cells and the data file builder draws each glyph into exactly these cells: one table for
// both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace layout {

// Page font: 49 glyphs 11 rows high, proportional, ink non-zero, 0 transparent.
inline constexpr std::size_t page_glyph_count = 50;  // the space has an index but no glyph
inline constexpr std::uint16_t page_glyph_rows = 11;

// Zero-terminated, searched linearly from index 0.
inline constexpr std::array<std::uint8_t, page_glyph_count + 1> page_character_set = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '.', '!', '?', ':', ',', '-', '(', ')',
    '*', '^', '"', 254, 249, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', ' ', 0};

inline constexpr std::array<std::uint16_t, page_glyph_count> page_glyph_left = {
    1,   10,  19,  28,  37,  46,  54,  63,  72,  76,   // A..J
    85,  94,  103, 113, 122, 131, 140, 149, 158, 167,  // K..T
    175, 184, 193, 203, 213, 222,                      // U..Z
    231, 235, 239, 249, 252, 256, 262, 267, 272, 281, 290,  // . ! ? : , - ( ) * ^ "
    298, 309,                                          // ornaments 254, 249
    2,   8,   17,  26,  35,  44,  53,  62,  71,  80,   // 1..9, 0
    0};                                                // space: never read
inline constexpr std::array<std::uint16_t, page_glyph_count> page_glyph_top = {
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 0};
inline constexpr std::array<std::uint16_t, page_glyph_count> page_glyph_right = {
    8,   17,  26,  35,  44,  52,  61,  70,  74,  83,   // A..J
    92,  101, 111, 120, 129, 138, 147, 156, 165, 173,  // K..T
    182, 191, 201, 211, 220, 229,                      // U..Z
    233, 237, 246, 250, 254, 260, 265, 270, 279, 287, 296,  // . ! ? : , - ( ) * ^ "
    306, 315,                                          // ornaments 254, 249
    6,   15,  24,  33,  42,  51,  60,  69,  78,  87,   // 1..9, 0
    0};

// Secret font: fixed 9 x 10 cells, colour 22 transparent, every other value drawn as it stands.
inline constexpr std::size_t secret_character_count = 47;
inline constexpr std::size_t secret_cell_count = 56;
inline constexpr std::uint16_t secret_cell_width = 9;
inline constexpr std::uint16_t secret_cell_height = 10;
inline constexpr std::uint8_t secret_transparent = 22;

// Zero-terminated; the terminator itself matches byte 0 and selects cell 47.
inline constexpr std::array<std::uint8_t, secret_character_count + 1> secret_character_set = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 143, 142, 153, '.', '?', '1',
    '2', '3', '4', '5', '6', '7', '8', '9', '0', ':', ',', '!', '-', '+', ' ', 0};

// Two rows of cells 10 pixels apart: 25 on the first, the rest on the second.
inline constexpr std::array<std::uint16_t, secret_cell_count> secret_cell_left = [] {
    std::array<std::uint16_t, secret_cell_count> t{};
    for (std::size_t i = 0; i < secret_cell_count; ++i)
        t[i] = static_cast<std::uint16_t>(i < 25 ? 11 + 10 * i : 11 + 10 * (i - 25));
    return t;
}();
inline constexpr std::array<std::uint16_t, secret_cell_count> secret_cell_top = [] {
    std::array<std::uint16_t, secret_cell_count> t{};
    for (std::size_t i = 0; i < secret_cell_count; ++i) t[i] = i < 25 ? 79 : 96;
    return t;
}();

}  // namespace layout
