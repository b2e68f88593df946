// Text mode's screen as the hosts draw it: the face's glyphs, and the console's bytes laid out as
// DOS's console device writes them, in the cells and in the picture read back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/picture/text_face.h"
#include "common/picture/text_screen.h"
#include "support/console_texts.h"
#include "support/text_cells.h"

namespace {

using hosts::picture::glyph_rows;
using hosts::picture::text_glyph;
using hosts::picture::text_screen;

// The set collects each glyph from '!' to '~', so two codes with the same rows show up as a failed
// insert. The second loop samples codes on either side of that range, the space and the highest
// byte included.
TEST(text_face, every_printable_character_has_a_glyph_of_its_own_and_the_rest_are_blank) {
    std::set<glyph_rows> seen;
    for (int code = '!'; code <= '~'; ++code) {
        const glyph_rows glyph = text_glyph(static_cast<unsigned char>(code));
        EXPECT_NE(glyph, glyph_rows{}) << static_cast<char>(code) << " has ink";
        EXPECT_TRUE(seen.insert(glyph).second) << static_cast<char>(code) << " looks like another character";
    }
    for (const int blank : {0, 9, 31, 32, 127, 128, 255})
        EXPECT_EQ(text_glyph(static_cast<unsigned char>(blank)), glyph_rows{}) << blank;
}

// The screen's cells, each row without its trailing blanks.
std::vector<std::string> cell_rows(const text_screen& screen) {
    std::vector<std::string> rows;
    for (int r = 0; r < text_screen::rows; ++r) {
        std::string row;
        for (int c = 0; c < text_screen::columns; ++c) row += static_cast<char>(screen.cell(r, c));
        // On a row of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, so
        // erase empties the whole row.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

TEST(text_screen, lays_out_the_console_as_dos_writes_it) {
    const std::string long_line(81, 'x');
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    std::string many_lines;
    std::vector<std::string> last_25;
    for (int n = 0; n < 26; ++n) {
        many_lines += (n > 0 ? "\n\r" : "") + ("line " + std::to_string(n));
        if (n > 0) last_25.push_back("line " + std::to_string(n));
    }
    // Two cases traced: in "a\tb\bc\ad" the TAB moves from column 1 to 8, BS goes back from 9 to 8
    // so that c replaces b, and d lands in column 9. After 75 dots the TAB reaches column 80,
    // which is the next row's column 0, where q goes.
    struct row {
        const char* what;
        std::string console;
        std::vector<std::string> lines;
    } rows[] = {
        {"the end text: its leading break leaves the top row blank", test_support::end_text,
         {"", "Hohoo! Intro released 5.11.1993", "To kontak us, find the secret-bart (tosi hanka-la!)"}},
        {"an error message on the top row", test_support::module_failure_text, {"Data file corrupted !"}},
        {"LF alone goes down a row in the same column", "ab\ncd", {"ab", "  cd"}},
        {"CR alone goes back to the row's start", "abc\rX", {"Xbc"}},
        {"a full row wraps to the next", long_line, {std::string(80, 'x'), "x"}},
        {"a full row then CR LF: the wrap and the break, one blank row", std::string(80, 'y') + "\r\nz",
         {std::string(80, 'y'), "", "z"}},
        {"a line past the last row scrolls the screen up", many_lines, last_25},
        {"TAB to the next multiple of 8, BS back one, BEL nothing", "a\tb\bc\ad", {"a       cd"}},
        {"TAB past the last column wraps", std::string(75, '.') + "\tq", {std::string(75, '.'), "q"}},
        {"BS stops at the row's start", "\b\bk", {"k"}},
        {"every printable character, past the row's end", printable, {printable.substr(0, 80), printable.substr(80)}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        text_screen screen;
        screen.write(r.console);
        EXPECT_EQ(cell_rows(screen), test_support::text_rows_of(r.lines)) << "the cells";
        // The fill is neither of the two colours allowed below, so a pixel that draw leaves
        // untouched fails the check.
        std::vector<std::uint32_t> picture(std::size_t{text_screen::width} * text_screen::height, 0x123456);
        screen.draw(picture.data());
        for (const std::uint32_t pixel : picture) ASSERT_TRUE(pixel == 0x000000 || pixel == 0xAAAAAA) << std::hex << pixel;
        // Reading characters back from the pixels tests draw apart from the cells: any pixel that
        // is not black counts as ink.
        const auto cells = test_support::read_text_cells(
            [&](int x, int y) { return picture[static_cast<std::size_t>(y * text_screen::width + x)] != 0; });
        EXPECT_EQ(cells, test_support::text_rows_of(r.lines)) << "the picture";
    }
}

TEST(text_screen, a_switch_to_text_mode_clears_it_and_puts_the_cursor_top_left) {
    text_screen screen;
    // Thirty LFs take the cursor off the top row and the text leaves it in column 12, so "new" can
    // only land top left if clear moves the cursor as well as blanking the cells.
    screen.write(std::string(30, '\n') + "old\tline");
    screen.clear();
    screen.write("new");
    EXPECT_EQ(cell_rows(screen), test_support::text_rows_of({"new"}));
}

}  // namespace
