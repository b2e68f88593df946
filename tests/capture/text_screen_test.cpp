// Text mode's screen as the capture draws it: the face's glyphs, and the console's bytes laid out as
// DOS's console device writes them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "capture/text_face.h"
#include "capture/text_screen.h"
#include "support/console_texts.h"
#include "text_cells.h"

namespace {

// The set remembers each glyph already met, so a character drawn like an earlier one fails its
// insert and no pairwise comparison is needed.
TEST(text_face, every_printable_character_has_a_glyph_of_its_own_and_the_rest_are_blank) {
    std::set<capture::glyph_rows> seen;
    // The space is left out here because it has no ink; it is checked among the blank codes below.
    for (int code = '!'; code <= '~'; ++code) {
        const capture::glyph_rows glyph = capture::text_glyph(static_cast<unsigned char>(code));
        EXPECT_NE(glyph, capture::glyph_rows{}) << static_cast<char>(code) << " has ink";
        EXPECT_TRUE(seen.insert(glyph).second) << static_cast<char>(code) << " looks like another character";
    }
    // Codes on both sides of the printable range: 31 and 32 lie just below '!', 127 just above
    // '~', and 0 and 255 are the ends of a byte.
    for (const int blank : {0, 9, 31, 32, 127, 128, 255})
        EXPECT_EQ(capture::text_glyph(static_cast<unsigned char>(blank)), capture::glyph_rows{}) << blank;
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
    // In the TAB row, 'a' is in column 0 and TAB moves to column 8. 'b' is written there, BS goes
    // back to it, 'c' replaces it, BEL takes no cell and 'd' lands in column 9. The 95 printable
    // characters fill one row of 80 and 15 cells of the next.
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
        {"a line past the last row scrolls the screen up", many_lines, last_25},
        {"TAB to the next multiple of 8, BS back one, BEL nothing", "a\tb\bc\ad", {"a       cd"}},
        {"every printable character, past the row's end", printable, {printable.substr(0, 80), printable.substr(80)}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<std::uint32_t> screen = capture::text_screen(r.console);
        ASSERT_EQ(screen.size(), static_cast<std::size_t>(capture::text_screen_width * capture::text_screen_height));
        // Just black and text mode's grey may occur, which lets the cell reader below take any
        // non-zero pixel as lit.
        for (const std::uint32_t pixel : screen) ASSERT_TRUE(pixel == 0x000000 || pixel == 0xAAAAAA) << std::hex << pixel;
        const auto cells = scenes::read_text_cells(
            [&](int x, int y) { return screen[static_cast<std::size_t>(y * capture::text_screen_width + x)] != 0; });
        EXPECT_EQ(cells, scenes::text_rows_of(r.lines));
    }
}

}  // namespace
