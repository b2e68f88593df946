// Which rows a frame changes on screen: the colours a DAC change moves, the rows that show them,
// the runs of rows handed to the back ends, and the tracker that finds them frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/picture/changed_rows.h"

namespace {

using hosts::picture::changed_rows;
using hosts::picture::colour_set;
using hosts::picture::row_span;

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

bool has(const colour_set& set, int colour) { return (set[colour / 64] >> (colour % 64) & 1) != 0; }

colour_set only(std::initializer_list<int> colours) {
    colour_set set{};
    for (int c : colours) set[c / 64] |= std::uint64_t{1} << (c % 64);
    return set;
}

TEST(ChangedRows, TheColoursADacChangeMoves) {
    std::array<std::uint8_t, layout::palette_bytes> before{}, after{};
    // Any one component of an entry moves it; the ends of the table and of each 64-bit word too.
    after[3 * 0] = 1;
    after[3 * 63 + 2] = 5;
    after[3 * 64 + 1] = 9;
    after[3 * 255 + 2] = 63;
    const colour_set moved = hosts::picture::colours_between(before, after);
    EXPECT_EQ(moved, only({0, 63, 64, 255}));
    EXPECT_FALSE(has(hosts::picture::colours_between(before, before), 0));
}

TEST(ChangedRows, ARowShowsAColourAnywhereAcrossIt) {
    std::vector<std::uint8_t> screen(layout::screen_bytes, 7);
    hosts::picture::row_colours shown;
    // A colour in one pixel of a row, at each end and in the middle of it.
    for (const int x : {0, 1, 2, 3, 161, columns - 1}) {
        SCOPED_TRACE(x);
        screen[static_cast<std::size_t>(10) * columns + x] = 200;
        shown.forget(10);
        EXPECT_TRUE(shown.shows_any(screen.data(), 10, only({200})));
        EXPECT_TRUE(shown.shows_any(screen.data(), 10, only({7, 100})));
        EXPECT_FALSE(shown.shows_any(screen.data(), 11, only({200})));
        screen[static_cast<std::size_t>(10) * columns + x] = 7;
        shown.forget(10);
        EXPECT_FALSE(shown.shows_any(screen.data(), 10, only({200})));
    }
}

TEST(ChangedRows, WhatARowShowsIsKeptUntilItIsForgotten) {
    std::vector<std::uint8_t> screen(layout::screen_bytes, 1);
    hosts::picture::row_colours shown;
    EXPECT_FALSE(shown.shows_any(screen.data(), 0, only({2})));
    // The presenter forgets a row whenever its pixels change; until then the colours found stand.
    screen[5] = 2;
    EXPECT_FALSE(shown.shows_any(screen.data(), 0, only({2})));
    shown.forget(0);
    EXPECT_TRUE(shown.shows_any(screen.data(), 0, only({2})));
    EXPECT_TRUE(shown.shows_any(screen.data(), 0, only({1})));
}

TEST(ChangedRows, RunsOfChangedRows) {
    struct run_case {
        std::vector<int> changed;
        std::vector<std::pair<int, int>> runs;
    };
    const run_case cases[] = {
        {{}, {}},
        {{0}, {{0, 1}}},
        {{rows - 1}, {{rows - 1, rows}}},
        {{3, 4, 5, 9, 10, 40}, {{3, 6}, {9, 11}, {40, 41}}},
        {{0, 1, 2, rows - 2, rows - 1}, {{0, 3}, {rows - 2, rows}}},
    };
    std::vector<row_span> out{{1, 2}};
    for (const run_case& c : cases) {
        std::array<bool, rows> changed{};
        for (int r : c.changed) changed[static_cast<std::size_t>(r)] = true;
        hosts::picture::runs_of(changed, out);
        std::vector<std::pair<int, int>> got;
        for (const row_span& s : out) got.emplace_back(s.first, s.end);
        EXPECT_EQ(got, c.runs);
    }
    std::array<bool, rows> all{};
    all.fill(true);
    hosts::picture::runs_of(all, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 0);
    EXPECT_EQ(out[0].end, rows);
}

// The tracker, one frame after a picture it has shown whole: every row colour 1, rows 10..12 with
// one pixel of colour 5, the last pixel of the picture colour 200. A case is the frames that follow;
// the last one's answer is checked.
struct frame_step {
    std::vector<std::pair<int, std::uint8_t>> pixels{};   // (offset in the picture, colour)
    std::vector<std::pair<int, std::uint8_t>> entries{};  // (colour, its new red component)
    bool screen_moved = true, dac_moved = true, whole = false;
};
struct tracker_case {
    std::string what;
    std::vector<frame_step> frames;
    std::vector<std::pair<int, int>> spans;
    bool colours_changed;
};

TEST(ChangedRows, TheTrackerFindsWhatAFrameChanged) {
    const auto at = [](int row, int x) { return row * columns + x; };
    const tracker_case cases[] = {
        {"nothing moved", {{.screen_moved = false, .dac_moved = false}}, {}, false},
        {"the screen rewritten as it was", {{.dac_moved = false}}, {}, false},
        {"one pixel", {{.pixels = {{at(7, 100), 2}}, .dac_moved = false}}, {{7, 8}}, false},
        {"pixels at both ends, in runs",
         {{.pixels = {{at(0, 0), 2}, {at(1, 319), 2}, {at(2, 5), 9}, {at(199, 0), 3}}, .dac_moved = false}},
         {{0, 3}, {199, 200}},
         false},
        {"a pixel written but its generation not moved: taken as shown",
         {{.pixels = {{at(7, 100), 2}}, .screen_moved = false, .dac_moved = false}},
         {},
         false},
        {"the DAC rewritten as it was", {{.screen_moved = false}}, {}, false},
        {"a colour three rows show", {{.entries = {{5, 40}}, .screen_moved = false}}, {{10, 13}}, true},
        {"a colour no row shows", {{.entries = {{77, 40}}, .screen_moved = false}}, {}, true},
        {"the last pixel's colour", {{.entries = {{200, 1}}, .screen_moved = false}}, {{199, 200}}, true},
        {"a colour every row shows", {{.entries = {{1, 63}}, .screen_moved = false}}, {{0, rows}}, true},
        {"a pixel and a colour at once", {{.pixels = {{at(50, 3), 5}}, .entries = {{5, 40}}}}, {{10, 13}, {50, 51}}, true},
        {"a pixel takes a colour that changes in the same frame",
         {{.pixels = {{at(60, 3), 77}}, .entries = {{77, 40}}}},
         {{60, 61}},
         true},
        {"a pixel takes a colour, which changes a frame later",
         {{.pixels = {{at(30, 9), 90}}, .dac_moved = false}, {.entries = {{90, 40}}, .screen_moved = false}},
         {{30, 31}},
         true},
        {"a row loses its colour, which changes a frame later",
         {{.pixels = {{at(11, 160), 1}}, .dac_moved = false}, {.entries = {{5, 40}}, .screen_moved = false}},
         {{10, 11}, {12, 13}},
         true},
        {"whole, with nothing moved", {{.screen_moved = false, .dac_moved = false, .whole = true}}, {{0, rows}}, false},
        {"whole, with a colour changed", {{.entries = {{77, 40}}, .whole = true}}, {{0, rows}}, true},
    };
    for (const tracker_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> screen(layout::screen_bytes, 1);
        for (int row = 10; row < 13; ++row) screen[static_cast<std::size_t>(at(row, 160))] = 5;
        screen.back() = 200;
        changed_rows::dac_bytes dac{};
        for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
        std::uint64_t screen_generation = 1, dac_generation = 1;
        changed_rows tracker;
        ASSERT_TRUE(tracker.update(screen.data(), screen_generation, dac, dac_generation, true));
        bool any = false;
        for (const frame_step& f : c.frames) {
            for (const auto& [offset, colour] : f.pixels) screen[static_cast<std::size_t>(offset)] = colour;
            for (const auto& [colour, red] : f.entries) dac[static_cast<std::size_t>(3 * colour)] = red;
            screen_generation += f.screen_moved ? 1 : 0;
            dac_generation += f.dac_moved ? 1 : 0;
            any = tracker.update(screen.data(), screen_generation, dac, dac_generation, f.whole);
        }
        std::vector<std::pair<int, int>> got;
        for (const row_span& s : tracker.spans()) got.emplace_back(s.first, s.end);
        EXPECT_EQ(got, c.spans);
        EXPECT_EQ(any, !c.spans.empty());
        EXPECT_EQ(tracker.colours_changed(), c.colours_changed);
        // What was seen is what is held as shown: the screen always, the DAC where it moved.
        if (c.frames.back().screen_moved) {
            EXPECT_TRUE(std::equal(tracker.screen().begin(), tracker.screen().end(), screen.begin()));
        }
        if (c.frames.back().dac_moved) {
            EXPECT_EQ(tracker.dac(), dac);
        }
    }
}

}  // namespace
