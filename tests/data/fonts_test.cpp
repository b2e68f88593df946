// The fonts on the built font sheet, cut out exactly where the layout's glyph cells say the intro looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "built_assets.h"
#include "glyph_cells.h"
#include "layout.h"

namespace {

using namespace build_data;

std::uint8_t sheet(int x, int y) { return data_tests::real_build().bytes[layout::font_sheet_offset + static_cast<std::size_t>(y * layout::screen_width + x)]; }

bool in_page_cell(int x, int y) {
    for (std::size_t i = 0; i < page_glyphs; ++i)
        if (x >= layout::page_glyph_left[i] && x <= layout::page_glyph_right[i] && y >= layout::page_glyph_top[i] &&
            y < layout::page_glyph_top[i] + layout::page_glyph_rows)
            return true;
    return false;
}

bool in_secret_cell(int x, int y) {
    for (std::size_t i = 0; i < layout::secret_cell_count; ++i)
        if (x >= layout::secret_cell_left[i] && x < layout::secret_cell_left[i] + layout::secret_cell_width &&
            y >= layout::secret_cell_top[i] && y < layout::secret_cell_top[i] + layout::secret_cell_height)
            return true;
    return false;
}

TEST(font_sheet, has_ink_only_inside_glyph_cells) {
    for (int y = 0; y < layout::screen_height; ++y)
        for (int x = 0; x < layout::screen_width; ++x) {
            if (!in_page_cell(x, y) && !in_secret_cell(x, y)) {
                ASSERT_EQ(sheet(x, y), 0) << x << "," << y;
            }
        }
}

// A glyph's ink spans its cell, so that the proportional pen spaces letters evenly; the quote mark
// and the square ornament keep a margin on both sides instead (a closing quote must not touch what
// follows it, the square sits as a bullet), the same on each side within a pixel.
TEST(font_sheet, page_glyphs_have_ink_across_their_cell_width) {
    for (std::size_t i = 0; i < page_glyphs; ++i) {
        int width = layout::page_glyph_right[i] - layout::page_glyph_left[i] + 1;
        int first = width, last = -1;
        for (int y = 0; y < layout::page_glyph_rows; ++y)
            for (int c = 0; c < width; ++c) {
                if (sheet(layout::page_glyph_left[i] + c, layout::page_glyph_top[i] + y) != 0) {
                    first = std::min(first, c);
                    last = std::max(last, c);
                }
            }
        const int ch = layout::page_character_set[i];
        if (ch == '"' || ch == 254) {
            EXPECT_GE(first, 1) << "glyph " << ch;
            EXPECT_LE(std::abs(first - (width - 1 - last)), 1) << "glyph " << ch;
        } else {
            EXPECT_GE(last - first + 1, width - 1) << "glyph " << ch;
        }
    }
}

TEST(font_sheet, page_glyph_A_is_its_art_copied_into_its_cell) {
    const auto font = parse_page_font(data_tests::real_sources().page_font);
    const auto& art = font.glyphs[0];
    ASSERT_EQ(art.size(), 11u);
    for (int y = 0; y < 11; ++y)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(sheet(1 + c, 1 + y) != 0, art[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)] == '#')
                << c << "," << y;
}

TEST(font_sheet, secret_cells_are_transparent_22_around_ink_and_the_zero_byte_cell_is_drawn) {
    for (std::size_t i = 0; i < 48; ++i) {
        int transparent = 0, ink = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 9; ++x) {
                auto v = sheet(layout::secret_cell_left[i] + x, layout::secret_cell_top[i] + y);
                (v == layout::secret_transparent ? transparent : ink)++;
            }
        EXPECT_GT(transparent, 0) << "cell " << i;
        if (layout::secret_character_set[i] != ' ') {
            EXPECT_GT(ink, 4) << "cell " << i;
        }
    }
    // Cells 48..55 are never selected but stay transparent, so a stray index would draw nothing.
    for (std::size_t i = 48; i < 56; ++i)
        EXPECT_EQ(sheet(layout::secret_cell_left[i] + 4, layout::secret_cell_top[i] + 4), layout::secret_transparent);
}

TEST(font_sheet, secret_ink_reads_over_the_background_right_of_the_band) {
    // Face light and shadow dark against the scene's colours right of column 79, whatever they are.
    const auto& d = data_tests::real_build();
    const auto& pal = d.background.colours.c;
    double face = luminance(pal[15]), shadow = luminance(pal[0]);
    double brightest = 0;
    for (int y = 24; y <= 178; ++y)
        for (int x = 80; x <= 316; ++x) brightest = std::max(brightest, luminance(pal[d.background.pixels.at(x, y)]));
    EXPECT_GT(face, brightest + 8);
    EXPECT_LT(shadow, 4);
}

}  // namespace
