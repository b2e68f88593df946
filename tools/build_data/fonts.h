// The two fonts' text art and the font sheet they are drawn into, cell by cell as the layout's glyph cells say.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "build_data/image.h"
#include "build_data/text_lines.h"

namespace build_data {

inline constexpr std::size_t page_glyphs = 49;      // the space has no glyph
inline constexpr std::size_t secret_cells_used = 48;  // 47 characters and the zero byte's cell
inline constexpr int secret_face_width = 7;
inline constexpr int secret_face_height = 9;

using glyph_art = std::vector<std::string>;  // rows of '#' and '.'

struct page_font {
    std::array<glyph_art, page_glyphs> glyphs;  // indexed like layout::page_character_set
};

struct secret_style {
    std::uint8_t face = 15, lower = 14, shadow = 0;
    int split = 6;
};

struct secret_font {
    std::array<glyph_art, secret_cells_used> faces;  // index 47 is the zero byte's cell
    secret_style style;
};

page_font parse_page_font(const source_text& src);
// Free-standing letters in the same block form, each 'width' x 'rows' (the title logo's letters).
std::map<std::string, glyph_art> parse_letter_art(const source_text& src, int rows, int width);
secret_font parse_secret_font(const source_text& src);

// Page ink is written as 'page_ink'; everything else 0, and every secret cell starts as colour 22.
image draw_font_sheet(const page_font& page, const secret_font& secret, std::uint8_t page_ink);

// Fails when ink lies outside the cells, a page cell is empty, or a secret cell lacks colour 22 or
// holds colours other than its face, lower face, shadow and 22.
void check_font_sheet(const image& sheet, const secret_style& style, const std::string& name);

}  // namespace build_data
