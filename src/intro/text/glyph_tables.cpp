/*
 * Ties each character to a rectangle on the font sheet. A character's index in its set is also its
 * index in that font's cell arrays, so adding or moving an entry means changing them all together.
 * Page glyphs have individual left and right columns, both inclusive, while secret cells have a
 * fixed size and follow a formula.
 */
#include "text/glyph_tables.h"

namespace text {

// The digits start at index 39, and there are no lower-case letters: a byte that is not listed
// draws nothing.
const std::array<std::uint8_t, page_glyph_count + 1> page_character_set = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '.', '!', '?', ':', ',', '-', '(', ')',
    '*', '^', '"', 254, 249, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', ' ', 0};

const std::array<std::uint16_t, page_glyph_count> page_glyph_left = {
    1,   10,  19,  28,  37,  46,  54,  63,  72,  76,   // A..J
    85,  94,  103, 113, 122, 131, 140, 149, 158, 167,  // K..T
    175, 184, 193, 203, 213, 222,                      // U..Z
    231, 235, 239, 249, 252, 256, 262, 267, 272, 281, 290,  // . ! ? : , - ( ) * ^ "
    298, 309,                                          // ornaments 254, 249
    2,   8,   17,  26,  35,  44,  53,  62,  71,  80,   // 1..9, 0
    0};                                                // space: never read
// Indices 0..38 lie on sheet rows 1..11 and the digits on rows 13..23, one row apart.
const std::array<std::uint16_t, page_glyph_count> page_glyph_top = {
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 0};
const std::array<std::uint16_t, page_glyph_count> page_glyph_right = {
    8,   17,  26,  35,  44,  52,  61,  70,  74,  83,   // A..J
    92,  101, 111, 120, 129, 138, 147, 156, 165, 173,  // K..T
    182, 191, 201, 211, 220, 229,                      // U..Z
    233, 237, 246, 250, 254, 260, 265, 270, 279, 287, 296,  // . ! ? : , - ( ) * ^ "
    306, 315,                                          // ornaments 254, 249
    6,   15,  24,  33,  42,  51,  60,  69,  78,  87,   // 1..9, 0
    0};

// The order fixes the cell: 'A' takes cell 0 and 'Z', at index 25, the first cell of the second
// row. Here the space has a cell of its own, 46.
const std::array<std::uint8_t, secret_character_count + 1> secret_character_set = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 143, 142, 153, '.', '?', '1',
    '2', '3', '4', '5', '6', '7', '8', '9', '0', ':', ',', '!', '-', '+', ' ', 0};

namespace {

// A pitch of 10 for cells 9 wide leaves one column between neighbours. The second row holds 31
// cells, the last starting at 311 and ending at column 319.
constexpr std::array<std::uint16_t, secret_cell_count> make_secret_left() {
    std::array<std::uint16_t, secret_cell_count> t{};
    for (std::size_t i = 0; i < secret_cell_count; ++i)
        t[i] = static_cast<std::uint16_t>(i < 25 ? 11 + 10 * i : 11 + 10 * (i - 25));
    return t;
}

constexpr std::array<std::uint16_t, secret_cell_count> make_secret_top() {
    std::array<std::uint16_t, secret_cell_count> t{};
    for (std::size_t i = 0; i < secret_cell_count; ++i) t[i] = i < 25 ? 79 : 96;
    return t;
}

}  // namespace

const std::array<std::uint16_t, secret_cell_count> secret_cell_left = make_secret_left();
const std::array<std::uint16_t, secret_cell_count> secret_cell_top = make_secret_top();

}  // namespace text
