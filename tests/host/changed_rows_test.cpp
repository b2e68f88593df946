// Which rows a frame changes on screen: the colours a DAC change moves, the rows that show them,
// and the runs of rows handed to the back ends.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "picture/changed_rows.h"

namespace {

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

}  // namespace
