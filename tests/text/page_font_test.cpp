// The page font's blitter: which cell is cut, where it lands, how far the pen moves, what is ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout.h"
#include "text/page_font.h"
#include "text_machine.h"

namespace {

using text::page_pen;
using text_test::text_machine;
using text_test::width;

// The page character set written out independently of the intro's table.
const std::string page_set = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ.!?:,-()*^\"1234567890") + '\xFE' + '\xF9';

// Checks single glyph draws by setting the pen, calling draw_glyph and comparing the layer and the
// pen with values computed here. Each test prepares its own sheet: a varied pattern to locate the
// cut, the solid sheet to see whether anything was drawn, or two checkerboards to see how glyphs
// overlap. The pen is shared global state, so the tests set it before each draw. This helper
// decides membership from the separately written character list, with the byte cast to char so
// that 249 and 254 match.
bool in_page_set(int byte) { return page_set.find(static_cast<char>(byte)) != std::string::npos; }

using draw_glyph = text_machine;

TEST_F(draw_glyph, cuts_the_glyphs_cell_from_both_bands_and_advances_by_width_plus_one) {
    struct row {
        std::uint8_t character;
        std::uint16_t left;
        std::uint16_t top;
        std::uint16_t cell_width;
    };
    // The second column is the left edge in the sheet and the third the top row: 1 for the upper
    // band and 13 for the lower one.
    const row rows[] = {
        {'A', 1, 1, 8},   {'I', 72, 1, 3},  {'M', 103, 1, 9}, {'W', 193, 1, 9}, {'T', 167, 1, 7},
        {':', 249, 1, 2}, {'"', 290, 1, 7}, {254, 298, 1, 9}, {249, 309, 1, 7}, {'1', 2, 13, 5},
        {'6', 44, 13, 8}, {'0', 80, 13, 8},
    };
    // Every sheet pixel non-zero and different from its neighbours, so a shifted cut shows.
    for (std::size_t y = 0; y < layout::screen_height; ++y)
        for (std::size_t x = 0; x < width; ++x) sheet[y * width + x] = static_cast<std::uint8_t>(1 + (y * 7 + x * 13) % 251);

    for (const row& r : rows) {
        std::fill(layer.begin(), layer.end(), 0);
        page_pen = {.x = 100, .y = 50, .proportional = 1, .glyph_width = 0};
        text::draw_glyph(r.character);

        const int c = r.character;
        // The gap after a glyph is one pixel: A is 8 wide, so the pen goes from 100 to 109.
        EXPECT_EQ(page_pen.x, 100 + r.cell_width + 1) << "glyph " << c;
        EXPECT_EQ(page_pen.y, 50) << "glyph " << c;
        for (std::size_t y = 0; y < 11; ++y)
            for (std::size_t x = 0; x < r.cell_width; ++x)
                ASSERT_EQ(layer_at(100 + x, 50 + y), sheet[(r.top + y) * width + r.left + x])
                    << "glyph " << c << " row " << y << " column " << x;
        // This count is exact only because the sheet has no zero pixel: A must leave 11 * 8 = 88
        // pixels, and one more means it drew outside its cell.
        EXPECT_EQ(std::count_if(layer.begin(), layer.end(), [](auto v) { return v != 0; }), 11 * r.cell_width)
            << "glyph " << c << " drew outside its cell";
    }
}

TEST_F(draw_glyph, every_byte_outside_the_set_draws_nothing_and_keeps_the_pen) {
    load_sheet(text_test::solid_font_sheet());
    for (const std::uint8_t flag : {std::uint8_t{1}, std::uint8_t{0}}) {
        // The counter is an int, since an 8-bit one would wrap from 255 to 0 and never end the
        // loop.
        for (int b = 33; b <= 255; ++b) {
            std::fill(layer.begin(), layer.end(), 0);
            page_pen = {.x = 40, .y = 12, .proportional = flag, .glyph_width = 0};
            text::draw_glyph(static_cast<std::uint8_t>(b));
            const bool drawn = std::any_of(layer.begin(), layer.end(), [](auto v) { return v != 0; });
            EXPECT_EQ(drawn, in_page_set(b)) << "byte " << b << " flag " << int{flag};
            // The x position is checked just for bytes outside the set, because a real glyph moves
            // it; y must stay put for both kinds.
            if (!in_page_set(b)) {
                EXPECT_EQ(page_pen.x, 40) << "byte " << b << " flag " << int{flag};
            }
            EXPECT_EQ(page_pen.y, 12) << "byte " << b;
        }
    }
}

TEST_F(draw_glyph, any_flag_but_1_gives_every_glyph_the_fixed_advance_of_10) {
    load_sheet(text_test::solid_font_sheet());
    for (const std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{255}})
        for (const char c : page_set) {
            page_pen = {.x = 0, .y = 0, .proportional = flag, .glyph_width = 0};
            text::draw_glyph(static_cast<std::uint8_t>(c));
            EXPECT_EQ(page_pen.x, 10) << "glyph " << int{static_cast<std::uint8_t>(c)} << " flag " << int{flag};
        }
}

TEST_F(draw_glyph, sheet_zero_keeps_what_the_layer_held_so_overlapping_glyphs_unite) {
    // Ink everywhere on the sheet, except that the cells of A and B are complementary checkerboards.
    std::fill(sheet.begin(), sheet.end(), 200);
    for (std::size_t y = 0; y < 11; ++y)
        for (std::size_t x = 0; x < 8; ++x) {
            const bool even = (x + y) % 2 == 0;
            // A has ink where x + y is even and B where it is odd, so together they fill the cell
            // without sharing a pixel.
            sheet[(1 + y) * width + 1 + x] = even ? 9 : 0;   // A
            sheet[(1 + y) * width + 10 + x] = even ? 0 : 7;  // B
        }
    std::fill(layer.begin(), layer.end(), 5);

    page_pen = {.x = 10, .y = 20, .proportional = 1, .glyph_width = 0};
    text::draw_glyph('A');
    for (std::size_t y = 0; y < 11; ++y)
        for (std::size_t x = 0; x < 8; ++x)
            ASSERT_EQ(layer_at(10 + x, 20 + y), (x + y) % 2 == 0 ? 9 : 5) << "after A, row " << y << " column " << x;

    // Only x has to be put back, as drawing leaves y alone.
    page_pen.x = 10;
    text::draw_glyph('B');
    std::size_t changed = 0;
    for (std::size_t y = 0; y < layout::screen_height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const bool in_cell = x >= 10 && x < 18 && y >= 20 && y < 31;
            // Inside the cell the even pixels keep A's 9, because B's sheet is 0 there, and the
            // odd ones turn from 5 to 7. Outside, the old 5 must survive, although the rest of the
            // sheet is full of ink.
            const int expected = !in_cell ? 5 : (x + y) % 2 == 0 ? 9 : 7;
            if (layer_at(x, y) != expected) ++changed;
        }
    EXPECT_EQ(changed, 0u) << "pixels that are not the union of both glyphs over the old layer";
}

}  // namespace
