// The built-in page script run through the interpreter: five pages laid out as the page tables
// say, every glyph inside the layer, and the loop back to the first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "layer_glyphs.h"
#include "text/page_font.h"
#include "text/page_script.h"

namespace {

using text::page_script;
using text_test::text_machine;

// Runs the real page script six times and compares what was drawn with what the script bytes say.
// The fixture's SetUp does all the drawing: for each call it keeps the bytes consumed, the
// finished layer and the glyph rectangles found in it, and the tests only read these records.
// Glyphs can be named from pixels because the solid sheet fills each cell with its own value. The
// script position carries over from call to call, so the order of the runs is the order of the
// pages, and the sixth run passes through the restart code.
const std::string bullet = "\xF9";
const std::string square = "\xFE";

// One call of write_page, as the page loop makes it.
struct page_run {
    // After a restart the end position is smaller than the start, which is how SetUp recognises
    // the wrap.
    std::uint16_t from = 0, to = 0;  // script positions before and after
    std::vector<std::uint8_t> consumed;
    text_test::image layer;
    std::vector<text_test::glyph_box> glyphs;
};

struct built_in_pages : text_machine {
    std::vector<page_run> runs;  // pages 1..5, then page 1 again

    void SetUp() override {
        text_machine::SetUp();
        load_sheet(text_test::solid_font_sheet());
        const auto script = text::built_in_page_script;
        for (int call = 0; call < 6; ++call) {
            // Drawing only adds ink to the layer, so without this the glyphs of earlier pages
            // would stay and merge with the new ones.
            std::fill(layer.begin(), layer.end(), 0);
            page_run run;
            run.from = page_script.position;
            text::write_page();
            run.to = page_script.position;
            // The sixth call starts three bytes before the end of the script, reads 3, 7 and 4,
            // and goes on from byte 0. Its bytes are therefore the tail followed by the head up to
            // the new position.
            if (run.to > run.from) {
                run.consumed.assign(script.begin() + run.from, script.begin() + run.to);
            } else {  // through the restart
                run.consumed.assign(script.begin() + run.from, script.end());
                run.consumed.insert(run.consumed.end(), script.begin(), script.begin() + run.to);
            }
            run.layer = layer;
            run.glyphs = text_test::find_glyphs(layer);
            runs.push_back(std::move(run));
        }
    }

    // The text of each pen row of a page, spaces included: codes 3, 7 and 8 are no part of a line.
    static std::map<std::size_t, std::string> lines(const std::vector<std::uint8_t>& bytes) {
        std::map<std::size_t, std::string> rows;
        std::size_t y = 0;
        for (const std::uint8_t b : bytes) {
            // Mirrors the interpreter's line step of 12, so the fifth new line leads to row 60.
            // Counting from 0 is right because each page begins with the pen at home. Rows without
            // text get no entry.
            if (b == text::code::new_line) y += 12;
            else if (b >= 32) rows[y] += static_cast<char>(b);
        }
        return rows;
    }
};

TEST_F(built_in_pages, every_glyph_is_a_whole_cell_inside_the_layer_and_the_widest_line_ends_by_316) {
    for (std::size_t page = 0; page < 6; ++page) {
        const auto& run = runs[page];
        ASSERT_FALSE(run.glyphs.empty()) << "page " << page + 1;
        std::size_t widest = 0, lowest = 0;
        for (const auto& g : run.glyphs) {
            // The rectangle is solid only if it is filled with one value; a clipped glyph, or two
            // different ones that touch, would fail here or in the size checks below.
            ASSERT_TRUE(g.solid()) << "page " << page + 1 << ": glyph at " << g.x << "," << g.y << " is cut";
            EXPECT_EQ(g.h, 11u) << "page " << page + 1 << " at " << g.x << "," << g.y;
            // Cell values are the index in the character set plus one, since 0 means no ink; hence
            // the subtraction.
            EXPECT_EQ(g.w, text_test::page_glyph_width(g.value - 1u)) << "page " << page + 1 << " at " << g.x;
            widest = std::max(widest, g.x + g.w - 1);
            lowest = std::max(lowest, g.y + g.h - 1);
        }
        EXPECT_LE(widest, 316u) << "page " << page + 1;
        // The last pen row is 168 and a glyph is 11 rows high, so 168 + 11 - 1 = 178 is the lowest
        // row reached.
        EXPECT_LE(lowest, 178u) << "page " << page + 1;
        // The layer buffer is longer than the picture, and the bytes behind it must stay zero.
        EXPECT_TRUE(std::all_of(run.layer.begin() + text_test::picture, run.layer.end(), [](auto v) { return v == 0; }))
            << "page " << page + 1 << " wrote past the layer";
    }
}

TEST_F(built_in_pages, every_glyph_byte_is_drawn_in_script_order_and_every_other_byte_is_a_used_code) {
    // Code 4 is in the list because the sixth run passes through the restart; the first five runs
    // stop before it.
    const std::string used_codes = {1, 3, 4, 5, 7, 8, 32};
    for (std::size_t page = 0; page < 6; ++page) {
        std::string script_glyphs, drawn;
        for (const std::uint8_t b : runs[page].consumed) {
            if (b > 32) {
                script_glyphs += static_cast<char>(b);
            } else {
                EXPECT_NE(used_codes.find(static_cast<char>(b)), std::string::npos)
                    << "page " << page + 1 << ": byte " << int{b};
            }
        }
        // Boxes come in reading order, top row first and then left to right. That equals script
        // order, because the pen only moves right within a line and down between lines.
        for (const auto& g : runs[page].glyphs) drawn += static_cast<char>(g.character());
        EXPECT_EQ(drawn, script_glyphs) << "page " << page + 1;
    }
    for (const std::uint8_t b : text::built_in_page_script)
        EXPECT_EQ(std::string("12789").find(static_cast<char>(b)), std::string::npos)
            << "digit " << static_cast<char>(b) << " used";
}

TEST_F(built_in_pages, five_pages_come_in_turn_and_the_sixth_call_draws_the_first_again) {
    for (std::size_t a = 0; a < 5; ++a)
        for (std::size_t b = a + 1; b < 5; ++b)
            EXPECT_TRUE(runs[a].layer != runs[b].layer) << "pages " << a + 1 << " and " << b + 1;
    EXPECT_TRUE(runs[5].layer == runs[0].layer);
    // The two runs start at different positions, yet must stop just past the same end-of-page
    // code.
    EXPECT_EQ(runs[5].to, runs[0].to);
    EXPECT_EQ(text::built_in_page_script.back(), text::code::restart) << "the script must close its loop";
}

TEST_F(built_in_pages, code_8_starts_the_script_and_the_separators_follow_the_pages) {
    const auto script = text::built_in_page_script;
    EXPECT_EQ(script[0], text::code::proportional);
    EXPECT_EQ(std::count(script.begin(), script.end(), text::code::proportional), 1);
    EXPECT_EQ(std::count(script.begin(), script.end(), text::code::end_of_page), 5);
    EXPECT_EQ(std::count(script.begin(), script.end(), text::code::restart), 1);

    using bytes = std::vector<std::uint8_t>;
    const bytes separators[] = {{5, 3, 7}, {5, 3, 7}, {5, 3, 7}, {5, 7, 3}, {5, 3, 7, 4}};
    for (std::size_t page = 0; page < 5; ++page) {
        // The interpreter stops one byte past code 5, so the separator begins at the position
        // minus one.
        const std::size_t end = runs[page].to - 1u;
        // The upper bound is clamped so that a script that ends too early gives a failed
        // comparison and not a read past its end.
        const bytes found(script.begin() + end, script.begin() + std::min(end + separators[page].size(), script.size()));
        EXPECT_EQ(found, separators[page]) << "after page " << page + 1;
    }
    // The last separator has four bytes, of which the fifth call consumed only the 5, leaving 3, 7
    // and 4.
    EXPECT_EQ(runs[4].to + 3u, script.size()) << "page 5's separator ends the script";
}

TEST_F(built_in_pages, pen_rows_leading_spaces_and_new_lines_follow_the_page_tables) {
    struct page_layout {
        // This can exceed the rows that hold text: page 1 has 14 new lines, which take the pen to
        // row 168, while its last glyphs are on row 156.
        std::size_t new_lines;
        std::map<std::size_t, std::size_t> indent_by_row;  // pen y -> leading spaces
    };
    const page_layout pages[] = {
        {14, {{24, 8}, {36, 15}, {48, 17}, {60, 21}, {96, 1}, {108, 1}, {120, 1}, {144, 1}, {156, 19}}},
        {15, {{24, 1}, {48, 1}, {60, 1}, {84, 1}, {96, 1}, {120, 1}, {132, 1}, {144, 1}, {156, 1}, {168, 1}}},
        {15,
         {{24, 4}, {36, 3}, {48, 11}, {72, 2}, {84, 2}, {96, 2}, {108, 2}, {120, 2}, {132, 2}, {144, 5}, {156, 2},
          {168, 8}}},
        {15,
         {{24, 0}, {36, 0}, {60, 0}, {72, 0}, {84, 0}, {96, 0}, {108, 0}, {120, 0}, {132, 0}, {144, 0}, {156, 0},
          {168, 0}}},
        {9, {{36, 7}, {60, 7}, {72, 7}, {96, 7}}},
    };
    for (std::size_t page = 0; page < 5; ++page) {
        const auto& run = runs[page];
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.consumed.begin(), run.consumed.end(), text::code::new_line)),
                  pages[page].new_lines)
            << "page " << page + 1;

        // What the interpreter drew: the first glyph of each row.
        std::map<std::size_t, std::size_t> drawn;
        for (const auto& g : run.glyphs)
            if (!drawn.count(g.y)) drawn[g.y] = g.x / 8;
        EXPECT_EQ(drawn, pages[page].indent_by_row) << "page " << page + 1;

        // What the script says: the leading spaces are spaces, not a glyph that draws nothing.
        for (const auto& [row, text] : lines(run.consumed)) {
            const auto it = pages[page].indent_by_row.find(row);
            // A row absent from the table may still hold spaces, but no glyph.
            if (it == pages[page].indent_by_row.end()) {
                EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << "page " << page + 1 << " row " << row;
                continue;
            }
            EXPECT_EQ(text.find_first_not_of(' '), it->second) << "page " << page + 1 << " row " << row;
        }
    }
}

TEST_F(built_in_pages, framing_characters_stand_where_the_page_tables_put_them) {
    struct rule {
        std::size_t page;
        std::size_t row;
        std::string starts;  // after the leading spaces
        std::string ends;    // before the trailing space
    };
    // An empty string in either column demands nothing at that end of the line.
    const rule rules[] = {
        {1, 24, bullet + square + " ", " " + square + bullet},
        {1, 36, "", ".."},
        {1, 48, "-:", ":-"},
        {1, 144, bullet + square, ""},
        {1, 156, "", ".."},
        {2, 24, "^", ")"},
        {2, 48, "*", ""},
        {2, 84, "*", ""},
        {2, 120, "*", ""},
        {3, 36, "", ".."},
        {3, 48, bullet + "*", "*" + bullet},
        {3, 72, "- ", ""},
        {3, 84, "- ", ""},
        {3, 96, "- ", ""},
        {3, 108, "- ", ""},
        {3, 120, "- ", ""},
        {3, 132, "- ", ""},
        {3, 144, "(", ")"},
        {3, 156, "- ", "..."},
        {3, 168, "...", ""},
        {4, 24, bullet, ""},
        {4, 36, "", "..."},
        {4, 60, "", ":"},
        {4, 72, "*^", "^*"},
        {4, 168, "", "..."},
        {5, 36, "", " ?"},
        {5, 60, "(A)", ""},
        {5, 72, "(B)", ""},
        {5, 96, "", "?!"},
    };
    std::map<std::size_t, std::map<std::size_t, std::string>> text;
    for (std::size_t page = 0; page < 5; ++page) {
        // The line is taken by value because it is trimmed below.
        for (auto [row, line] : lines(runs[page].consumed)) {
            // In a line of spaces alone the search returns npos, and erasing from 0 to npos
            // empties it.
            line.erase(0, line.find_first_not_of(' '));
            // Just one trailing space is removed; a second one would remain and fail the checks on
            // line endings.
            if (!line.empty() && line.back() == ' ') line.pop_back();
            text[page + 1][row] = line;
        }
    }
    for (const rule& r : rules) {
        // Looking up a missing row creates an empty line, which then fails each rule that names a
        // character.
        const std::string& line = text[r.page][r.row];
        EXPECT_TRUE(line.starts_with(r.starts)) << "page " << r.page << " row " << r.row << ": " << line;
        EXPECT_TRUE(line.ends_with(r.ends)) << "page " << r.page << " row " << r.row << ": " << line;
    }

    // Names framed by an ornament pair, asterisks or quotes stand inside a single line.
    const auto count = [&](std::size_t page, std::size_t row, const std::string& what) {
        std::size_t n = 0;
        // The search resumes one character after each hit, so overlapping matches count too.
        for (auto at = text[page][row].find(what); at != std::string::npos; at = text[page][row].find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(1, 144, square + bullet), 1u) << "the parent group's name is closed by 254, 249";
    // The quotes are summed over three rows, so a phrase may open on one row and close on another.
    EXPECT_EQ(count(1, 96, "\"") + count(1, 108, "\"") + count(1, 120, "\""), 4u) << "two quoted phrases";
    for (const std::size_t row : {48, 84, 120}) EXPECT_EQ(count(2, row, "*"), 2u) << "credit at row " << row;
    EXPECT_EQ(count(2, 24, "("), 1u);
    EXPECT_EQ(count(4, 24, bullet), 2u);
    EXPECT_EQ(count(4, 24, "*"), 2u);
    for (const std::size_t row : {84, 96, 108, 120, 132, 144, 156}) EXPECT_GE(count(4, row, ","), 1u) << "row " << row;
    EXPECT_TRUE(text[5][96].find("..") != std::string::npos && text[5][96].find("(C)") != std::string::npos);
}

}  // namespace
