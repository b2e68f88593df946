// The built-in secret script: its line table, its bytes, and all of it typed onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/typewriter.h"
#include "text_machine.h"

namespace {

using text::typewriter;
using text_test::text_machine;

constexpr std::uint8_t new_line = 1;
constexpr std::uint8_t end = 4;

// The secret character set written out independently of the intro's table.
const std::string secret_set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8F\x8E\x99.?1234567890:,!-+ ";

// Splits the script at each new-line code. The list starts with one empty string, so n codes give
// n + 1 entries and two codes in a row leave an empty line between them. The opening zero and the
// end code are not filtered out: they stay as characters of the first and last line.
std::vector<std::string> script_lines() {
    std::vector<std::string> lines(1);
    for (const std::uint8_t b : text::built_in_secret_script) {
        if (b == new_line) lines.emplace_back();
        else lines.back() += static_cast<char>(b);
    }
    return lines;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

TEST(secret_script, holds_twenty_line_positions_laid_out_as_the_line_table_says) {
    struct row {
        std::size_t y;
        int leading;         // -1: the line is empty
        std::size_t length;  // 0: free, within the line limit
    };
    const row rows[] = {
        {0, 0, 29},    {10, -1, 0},   {20, 3, 28},   {30, -1, 0},   {40, 0, 28},   {50, 1, 0},    {60, 1, 0},
        {70, -1, 0},   {80, 6, 28},   {90, 23, 28},  {100, 3, 28},  {110, 21, 28}, {120, 12, 28}, {130, 11, 28},
        {140, 5, 28},  {150, 1, 28},  {160, -1, 0},  {170, -1, 0},  {180, 8, 28},
    };
    const auto lines = script_lines();
    ASSERT_EQ(lines.size(), 20u);
    for (const row& r : rows) {
        const std::string& line = lines[r.y / 10];
        // A cell is 9 pixels wide but the pen moves only 8. From x 80 the 29th cell starts at 80 +
        // 28 * 8 = 304 and ends within 320; a 30th would start at 312 and need 321.
        EXPECT_LE(line.size(), 29u) << "y " << r.y << ": a cell would leave the screen";
        if (r.leading < 0) {
            EXPECT_TRUE(line.empty()) << "y " << r.y;
            continue;
        }
        // The zero byte would count as the first non-space and hide the real indent, so it is
        // dropped here. The length check below still uses the full line, zero byte included.
        const auto body = r.y == 0 ? line.substr(1) : line;
        EXPECT_EQ(body.find_first_not_of(' '), static_cast<std::size_t>(r.leading)) << "y " << r.y;
        if (r.length != 0) {
            EXPECT_EQ(line.size(), r.length) << "y " << r.y << ": " << line;
        }
    }
    EXPECT_EQ(lines[0][0], '\0') << "the script opens with the zero byte";
    EXPECT_EQ(lines[19], std::string(1, static_cast<char>(end))) << "the last line position holds only code 4";
}

TEST(secret_script, every_byte_but_the_opening_zero_the_new_lines_and_the_end_is_in_the_set) {
    const auto script = text::built_in_secret_script;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const std::uint8_t b = script[i];
        // The exemptions depend on position: a zero after the first byte, or an end code before
        // the last, falls through to the set lookup and fails there.
        if ((i == 0 && b == 0) || b == new_line || (i + 1 == script.size() && b == end)) continue;
        EXPECT_NE(secret_set.find(static_cast<char>(b)), std::string::npos) << "byte " << int{b} << " at " << i;
    }
    // Apart from the value 9, these bytes belong to the set, so the loop above would accept them;
    // only this count shows that the text does without them.
    for (const std::uint8_t never : {std::uint8_t{'Q'}, std::uint8_t{'Z'}, std::uint8_t{143}, std::uint8_t{153},
                                     std::uint8_t{'9'}, std::uint8_t{9}})
        EXPECT_EQ(std::count(script.begin(), script.end(), never), 0) << "byte " << int{never};
    const auto lines = script_lines();
    EXPECT_EQ(std::count(script.begin(), script.end(), std::uint8_t{142}), 2);
    // Two in the whole script and two on this line together mean that no other line has one.
    EXPECT_EQ(std::count(lines[10].begin(), lines[10].end(), '\x8E'), 2) << "both in the town's name";
}

TEST(secret_script, lines_end_with_the_punctuation_the_line_table_asks_for) {
    const auto lines = script_lines();
    struct rule {
        std::size_t y;
        std::string starts, ends;  // of the line without its leading spaces
        bool keep_trailing_space;
    };
    const rule rules[] = {
        {20, "", "?? ", true}, {40, "", ":", false},  {80, "", ".. ", true},    {140, "!!", "!!", false},
        {150, "", "!!", false}, {180, "- ", " -", true},
    };
    for (const rule& r : rules) {
        std::string line = lines[r.y / 10];
        // For a line of spaces only, the search gives npos and the erase empties the line.
        line.erase(0, line.find_first_not_of(' '));
        if (!r.keep_trailing_space) line = trimmed(line);
        EXPECT_TRUE(line.starts_with(r.starts) && line.ends_with(r.ends)) << "y " << r.y << ": [" << line << "]";
    }
    for (const std::size_t y : {120, 130}) {
        const auto& line = lines[y / 10];
        const auto plus = line.find('+');
        EXPECT_NE(plus, std::string::npos) << "y " << y;
        // The search starts at the plus, so a minus that stands only before it does not count.
        EXPECT_NE(line.find('-', plus), std::string::npos) << "y " << y;
    }
}

using typing = text_machine;

TEST_F(typing, the_whole_script_takes_one_step_per_byte_and_every_cell_stays_on_the_screen) {
    load_sheet(text_test::solid_font_sheet());
    typewriter.pen_x = 80;  // where the secret part starts the typewriter
    typewriter.pen_y = 0;
    const auto script = text::built_in_secret_script;
    std::size_t steps = 0;
    std::size_t last_x = 0, last_y = 0;
    while (typewriter.finished == 0) {
        ASSERT_LT(steps, script.size()) << "the script did not finish";
        // Position and pen are read before the call, because typing the byte moves them on.
        const std::uint16_t position = typewriter.position;
        const std::uint8_t b = script[position];
        const std::size_t x = typewriter.pen_x, y = typewriter.pen_y;
        text::type_secret_char();
        ++steps;
        ASSERT_EQ(typewriter.position, position + 1u);
        // A new line draws no cell, so the bounds and glyph checks do not apply. The end code is
        // not skipped and has to fit as well.
        if (b == new_line) continue;
        ASSERT_LE(x + 9, 320u) << "cell at " << x << "," << y;
        ASSERT_LE(y + 10, 200u) << "cell at " << x << "," << y;
        last_x = std::max(last_x, x);
        last_y = std::max(last_y, y);
        // Each cell shows its own glyph (its last column is the next cell's first).
        const auto index = static_cast<std::size_t>(
            std::find(layout::secret_character_set.begin(), layout::secret_character_set.end(), b) -
            layout::secret_character_set.begin());
        if (index <= layout::secret_character_count) {
            // The sample point lies inside the cell, clear of the last column that the next cell
            // overwrites. In this sheet a byte at table index 3 must show 103.
            EXPECT_EQ(screen_at(x + 4, y + 5), 100 + index) << "byte " << int{b} << " at " << position;
        }
    }
    // Equality means the typewriter finished on the very last byte, neither earlier nor later.
    EXPECT_EQ(steps, script.size());
    EXPECT_EQ(last_x, 304u) << "the first line uses the whole width";
    EXPECT_EQ(last_y, 190u) << "the end code sits on the last line position";
    // Screen memory goes on past the 64000 visible bytes; the rest must still be zero, which
    // catches a write below the picture.
    EXPECT_TRUE(std::all_of(hw::vga.screen.begin() + text_test::picture, hw::vga.screen.end(),
                            [](auto v) { return v == 0; }));
}

}  // namespace
