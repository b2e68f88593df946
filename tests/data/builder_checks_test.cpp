// The builder's checks: broken sources must fail the build with a message naming what broke and where.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "layout.h"
#include "build_data/build_error.h"
#include "built_assets.h"
#include "build_data/fonts.h"
#include "build_data/mod_module.h"
#include "build_data/picture_checks.h"
#include "glyph_cells.h"

namespace {

using build_data::asset_sources;
using build_data::split_source;

// A small valid score; the cases break one thing in it. Line 4 is the row.
const std::string small_score =
    "title \"t\"\n"
    "instrument 01 \"lead\" pulse cycle=32\n"
    "pattern p\n"
    "00 | C-2 01 F06 | --- .. ... | --- .. ... | --- .. ...\n"
    "order p\n";

// Only the first occurrence is changed, so the searched text has to be long enough to pin the
// place. A text that is no longer in the fixture is reported as such and returned unchanged; the
// case then goes on and its own expectation runs on unbroken input.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Joins the lines back into one text, each ended by a newline, so that an edit can span lines or
// cut off the tail before split_source() divides it again.
std::string original(const build_data::source_text& s) {
    std::string t;
    for (const auto& l : s.lines) t += l.text + "\n";
    return t;
}

// One way to break the sources. `breaks` edits a private copy in place, and `message` need only be
// a part of the error's text.
struct broken_source {
    const char* what;
    std::function<void(asset_sources&)> breaks;
    const char* message;
};

// Puts the small score in place of the real one, while pictures and fonts stay real. The name
// given here is the "score" that the expected messages start with, and their line numbers count
// within the small text.
void set_score(asset_sources& a, const std::string& text) { a.score = split_source("score", text); }
// Numbers the added line one past the last, as if it had been written at the end of the source.
// The source must have at least one line, since back() is read.
void append(build_data::source_text& s, const std::string& line) {
    s.lines.push_back({s.lines.back().number + 1, line});
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// broken_source. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const broken_source& c, std::ostream* os) { *os << c.what; }

class builder_rejects : public ::testing::TestWithParam<broken_source> {};

// Breaks one thing, runs the whole build and looks for the expected text in the build_error. A
// build that goes through is a failure, and an exception of another type is not caught here, so
// GoogleTest reports it as a failure too.
TEST_P(builder_rejects, with_a_message_naming_the_fault) {
    // A copy, because real_sources() returns one shared const object that the other tests build
    // from.
    asset_sources sources = data_tests::real_sources();
    GetParam().breaks(sources);
    try {
        build_data::build_data_file(sources);
        FAIL() << "the build succeeded";
    } catch (const build_data::build_error& e) {
        // A substring search, so that a case can leave out the parts of a message that depend on
        // measured values, such as the lift's.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos)
            << "message was: " << e.what();
    }
}

const broken_source cases[] = {
    {"score_valid_fixture_then_bad_note", [](asset_sources& a) { set_score(a, replaced(small_score, "C-2 01", "H-2 01")); },
     "score:4: channel 1: note 'H-2' is not C-1..B-3"},
    {"row_with_three_channels", [](asset_sources& a) { set_score(a, replaced(small_score, " | --- .. ...\n", "\n")); },
     "score:4: row has 3 channels; a ProTracker M.K. module has 4"},
    {"instrument_not_defined", [](asset_sources& a) { set_score(a, replaced(small_score, "C-2 01", "C-2 02")); },
     "score:4: channel 1: instrument 02 is not defined"},
    {"effect_not_hex", [](asset_sources& a) { set_score(a, replaced(small_score, "F06", "XY1")); },
     "score:4: channel 1: effect 'XY1' is not three hex digits"},
    {"row_out_of_range", [](asset_sources& a) { set_score(a, replaced(small_score, "00 |", "64 |")); },
     "score:4: '64' is outside 0..63"},
    {"rows_out_of_order",
     [](asset_sources& a) { set_score(a, replaced(small_score, "order", "00 | --- .. ... | --- .. ... | --- .. ... | --- .. ...\norder")); },
     "score:5: row 0 comes after row 0"},
    {"order_names_unknown_pattern", [](asset_sources& a) { set_score(a, replaced(small_score, "order p", "order p q")); },
     "score:5: order names unknown pattern 'q'"},
    {"song_stop_effect", [](asset_sources& a) { set_score(a, replaced(small_score, "F06", "F00")); },
     "F00 would stop the song"},
    {"sample_too_long",
     [](asset_sources& a) { set_score(a, replaced(small_score, "pulse cycle=32", "kick length=140000")); },
     "score:2: instrument 1 is 140002 bytes, longer than the 131070"},
    {"module_too_big",
     [](asset_sources& a) { set_score(a, replaced(small_score, "pulse cycle=32", "kick length=40000")); },
     "score: module is 42110 bytes, over the 36266 that fit before the title picture"},
    {"unknown_instrument_kind", [](asset_sources& a) { set_score(a, replaced(small_score, "pulse", "theremin")); },
     "score:2: instrument 1: unknown kind 'theremin'"},
    {"misspelt_instrument_setting", [](asset_sources& a) { set_score(a, replaced(small_score, "cycle=32", "cycel=32")); },
     "score:2: instrument 1 (pulse) has no parameter 'cycel'"},
    {"instrument_volume_out_of_range",
     [](asset_sources& a) { set_score(a, replaced(small_score, "cycle=32", "cycle=32 volume=70")); },
     "score:2: instrument 1: volume=70 is outside 0..64"},
    {"no_order_list", [](asset_sources& a) { set_score(a, replaced(small_score, "order p\n", "")); },
     "score has no order list"},
    {"text_area_colour",
     [](asset_sources& a) { append(a.background, "fill colour=5 area=100,30,101,31"); },
     "background picture: colour 5 at (100,30) in the text area (rows 24..178, columns 0..316) is outside 16..31"},
    {"highlight_lift_too_small",
     [](asset_sources& a) { append(a.background, "lift colours=32..47 from=16..31 toward=63,60,48 amount=0.1"); },
     "background picture palette: highlight colour 32 is"},
    {"band_colour_without_a_designed_shift",
     [](asset_sources& a) { append(a.background, "fill colour=70 area=10,5,10,5"); },
     "colour 70 at (10,5) in the band's columns 0..75 would shift to colour 86"},
    {"slide_in_trail",
     [](asset_sources& a) { append(a.background, "fill colour=60 area=125,190,125,190"); },
     "colour 60 at (125,190) differs from the bottom-left colour"},
    {"title_colour_shown_before_the_fade",
     [](asset_sources& a) { append(a.title, "fill colour=60 area=7,8,7,8"); },
     "title picture: colour 60 at (7,8) is in 60..79, which shows the adapter's own colour before the fade from black"},
    {"title_colour_79_at_the_last_pixel",
     [](asset_sources& a) { append(a.title, "fill colour=79 area=319,199,319,199"); },
     "title picture: colour 79 at (319,199) is in 60..79"},
    {"recipe_colour_past_79", [](asset_sources& a) { append(a.title, "fill colour=80 area=0,0,1,1"); },
     "fill: colour=80 reaches past colour 79"},
    {"recipe_unknown_step", [](asset_sources& a) { append(a.title, "sparkles at=3,3"); }, "unknown step 'sparkles'"},
    {"recipe_misspelt_setting", [](asset_sources& a) { append(a.title, "glint colours=48..55 at=5,5 sise=3"); },
     "glint: has no setting 'sise'"},
    {"logo_letter_missing",
     [](asset_sources& a) { append(a.title, "logo text=TAXI centre=160,60 sky=32..39 ground=40..47 outline=56 shadow=57"); },
     "the logo art has no letter 'I'"},
    {"page_glyph_art_wrong_width",
     [](asset_sources& a) {
         // Widens the first glyph of the row by one dot. The start of the row below belongs to the
         // searched text because a row of dots alone could match at an earlier place.
         a.page_font = split_source("page_font.txt", replaced(original(a.page_font), "....... ........ ........\n..####..",
                                                              "........ ........ ........\n..####.."));
     },
     "glyph 'F' art is 8 wide, its cell is 7"},
    {"page_glyph_art_wrong_height",
     [](asset_sources& a) {
         // The extra newline puts an empty line right after the heading, which ends the block
         // before any art: hence 0 rows in the message, not one row too few.
         a.page_font = split_source("page_font.txt", replaced(original(a.page_font), "glyphs I J K L M N O P\n", "glyphs I J K L M N O P\n\n"));
     },
     "glyph block has 0 rows of art; these glyphs are 11 rows high"},
    {"page_glyph_missing",
     [](asset_sources& a) {
         // Cuts the sheet off at the heading that starts with '1', which makes '1' the first glyph
         // found missing. Were the heading not there, find() would give npos, substr() would keep
         // the whole text and the case would fail with "the build succeeded".
         auto t = original(a.page_font);
         a.page_font = split_source("page_font.txt", t.substr(0, t.find("glyphs 1 2 3")));
     },
     "page_font.txt: glyph '1' is missing"},
    {"secret_glyph_missing",
     [](asset_sources& a) {
         // The same cut for the secret font; '0' opens the dropped block, so it is the one named.
         auto t = original(a.secret_font);
         a.secret_font = split_source("secret_font.txt", t.substr(0, t.find("glyphs 0 :")));
     },
     "secret_font.txt: glyph '0' is missing"},
    {"secret_face_is_the_transparent_colour",
     [](asset_sources& a) { a.secret_font = split_source("secret_font.txt", replaced(original(a.secret_font), "face=15", "face=22")); },
     "style face=22 would be transparent in the secret font"},
};

// The case's `what` becomes part of the test's name, so each must be unique in the table and
// consist of letters, digits and underscores, or GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(broken_sources, builder_rejects, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.what); });

// Returned by value, so that each case damages its own copy and the shared build keeps its module.
std::vector<std::uint8_t> built_module() { return data_tests::real_build().module.bytes; }

// One way to damage a finished module. The vector is passed whole, so a case can change its length
// as well as its bytes.
struct broken_module {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> breaks;
    const char* message;
};

void PrintTo(const broken_module& c, std::ostream* os) { *os << c.what; }

class module_check_rejects : public ::testing::TestWithParam<broken_module> {};

// Calls check_module() directly on damaged bytes instead of going through the score, since a tag
// or a length like these is not something a score states. "tune" is the label its messages begin
// with.
TEST_P(module_check_rejects, with_a_message_naming_the_fault) {
    auto bytes = built_module();
    GetParam().breaks(bytes);
    try {
        build_data::check_module(bytes, "tune");
        FAIL() << "the module passed";
    } catch (const build_data::build_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << "message was: " << e.what();
    }
}

// The offsets follow the module header: 20 bytes of title and 31 sample entries of 30 bytes put
// the song length at 950; that byte, one more and 128 orders put the tag at 1080. copy_n takes
// four characters and so leaves out the literal's ending zero. The oversized case grows the module
// with zero bytes to 36266 + 1 = 36267, the smallest size over the limit.
const broken_module module_cases[] = {
    {"not_mk", [](auto& b) { std::copy_n("FOO!", 4, b.begin() + 1080); }, "tune: module tag at 1080 is 'FOO!', not 'M.K.'"},
    {"six_channels", [](auto& b) { std::copy_n("6CHN", 4, b.begin() + 1080); }, "tag '6CHN' is not a four-channel module"},
    {"eight_channels", [](auto& b) { std::copy_n("8CHN", 4, b.begin() + 1080); }, "tag '8CHN' is not a four-channel module"},
    {"truncated", [](auto& b) { b.resize(b.size() - 10); }, "but its headers declare"},
    {"too_big", [](auto& b) { b.resize(layout::module_region_bytes + 1); }, "is 36267 bytes, over the 36266"},
    {"no_orders", [](auto& b) { b[950] = 0; }, "song length 0 is outside 1..128"},
};

INSTANTIATE_TEST_SUITE_P(broken_modules, module_check_rejects, ::testing::ValuesIn(module_cases),
                         [](const auto& test) { return std::string(test.param.what); });

// The inner catch compares the whole message, and the outer EXPECT_THROW makes sure there was an
// exception at all; with the catch alone, a check that accepted the picture would pass unnoticed.
TEST(picture_checks, name_a_colour_past_79_with_its_place) {
    build_data::picture p;
    p.pixels.set(3, 4, 90);
    EXPECT_THROW(
        {
            try {
                build_data::check_picture_colours(p, "title picture");
            } catch (const build_data::build_error& e) {
                EXPECT_STREQ(e.what(), "title picture: colour 90 at (3,4) is outside 0..79, the colours the fader brings in");
                // Thrown on so that EXPECT_THROW sees it; swallowed here, it would count as no
                // exception.
                throw;
            }
        },
        build_data::build_error);
}

// Each part starts from a fresh copy of the built sheet and plants a single fault, so the message
// can only come from that fault and not from an earlier one.
TEST(font_sheet_checks, reject_ink_outside_cells_and_secret_cells_without_transparent) {
    const auto& real = data_tests::real_build();
    build_data::secret_style style;
    auto stray = real.font_sheet;
    stray.set(5, 150, 15);
    try {
        build_data::check_font_sheet(stray, style, "font sheet");
        FAIL();
    } catch (const build_data::build_error& e) {
        EXPECT_STREQ(e.what(), "font sheet: ink 15 at (5,150) lies outside every glyph cell");
    }
    auto opaque = real.font_sheet;
    // Covers all 9 x 10 pixels of the cell, because a single pixel left at 22 would be enough for
    // the check.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 9; ++x) opaque.set(layout::secret_cell_left[3] + x, layout::secret_cell_top[3] + y, 0);
    try {
        build_data::check_font_sheet(opaque, style, "font sheet");
        FAIL();
    } catch (const build_data::build_error& e) {
        EXPECT_STREQ(e.what(), "font sheet: secret cell 3 ('D') has no pixel of the transparent colour 22");
    }
    auto foreign = real.font_sheet;
    // Cell 47 is the last the text can select, as cells 48 to 55 are never used. The pixel at its
    // fifth column is (235,96), so the cell's left edge is at 231.
    foreign.set(layout::secret_cell_left[47] + 4, layout::secret_cell_top[47], 33);
    try {
        build_data::check_font_sheet(foreign, style, "font sheet");
        FAIL();
    } catch (const build_data::build_error& e) {
        EXPECT_NE(std::string(e.what()).find("secret cell 47 ('end') holds colour 33 at (235,96)"), std::string::npos)
            << e.what();
    }
}

TEST(data_file_checks, reject_a_file_of_the_wrong_size) {
    // One byte short of the right size and all zeros, so the size has to be reported ahead of
    // anything the contents might raise.
    std::vector<std::uint8_t> short_file(229801);
    try {
        build_data::check_data_file(short_file, 100);
        FAIL();
    } catch (const build_data::build_error& e) {
        EXPECT_STREQ(e.what(), "tarvelox.dat: 229801 bytes, not 229802");
    }
}

}  // namespace
