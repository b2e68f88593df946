// The built-in sine table and the shaded band: edge columns, phase wrap, two writes per row, and
// shading always taken from the background buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "layout.h"
#include "display/screen.h"
#include "effects/band.h"
#include "vga.h"
#include "scene_fixture.h"

namespace {

using display::display;
using effects::band;
using effects::sine_table;

TEST(sine_table, holds_the_telling_entries) {
    const struct {
        std::size_t i;
        std::uint16_t value;
    } entries[] = {{0, 75},    {3, 76},    {5, 77},    {100, 119}, {125, 128}, {200, 146}, {223, 148},
                   {224, 149}, {250, 149}, {277, 148}, {300, 146}, {400, 119}, {497, 76},  {500, 75},
                   {503, 74},  {600, 31},  {723, 2},   {750, 1},   {777, 2},   {900, 31},  {997, 74}};
    for (const auto& e : entries) EXPECT_EQ(sine_table[e.i], e.value) << "entry " << e.i;
}

TEST(sine_table, is_symmetric_bounded_and_moves_by_at_most_one_between_neighbours) {
    for (std::size_t i = 0; i < 1000; ++i) {
        EXPECT_GE(sine_table[i], 1) << i;
        EXPECT_LE(sine_table[i], 149) << i;
        EXPECT_EQ(sine_table[i] + sine_table[(i + 500) % 1000], 150) << i;
        EXPECT_EQ(sine_table[i], sine_table[(1500 - i) % 1000]) << i;
        EXPECT_LE(std::abs(sine_table[i] - sine_table[(i + 1) % 1000]), 1) << i << " and its successor";
    }
}

TEST(sine_table, has_its_flat_runs_where_truncation_puts_them) {
    const struct {
        std::size_t from, to;
        std::uint16_t value;
    } runs[] = {{224, 276, 149}, {724, 776, 1}, {498, 502, 75}};
    for (const auto& run : runs) {
        for (std::size_t i = run.from; i <= run.to; ++i) EXPECT_EQ(sine_table[i], run.value) << i;
        EXPECT_NE(sine_table[run.from - 1], run.value) << run.from - 1;
        EXPECT_NE(sine_table[run.to + 1], run.value) << run.to + 1;
    }
    for (const std::size_t i : {998u, 999u, 0u, 1u, 2u}) EXPECT_EQ(sine_table[i], 75) << i;
    EXPECT_NE(sine_table[997], 75);
    EXPECT_NE(sine_table[3], 75);
    // Edge columns: 74 on 214..286, 0 on 724..776, and never beyond.
    for (std::uint16_t p = 0; p < 1000; ++p) {
        const bool top = p >= 214 && p <= 286, bottom = p >= 724 && p <= 776;
        EXPECT_EQ(effects::edge_column(p) == 74, top) << p;
        EXPECT_EQ(effects::edge_column(p) == 0, bottom) << p;
    }
}

// The fixture background on the screen; a pixel is either unshaded (the background's value) or
// shaded (that value + 16), and anything else is a fault.
struct band_on_screen : ::testing::Test {
    hosts::sim::sim_host host;
    std::vector<std::uint8_t> background = scenes::picture(scenes::background_pixel);

    void SetUp() override {
        scenes::power_on(host);
        background.resize(hw::segment_bytes);
        display.background = background.data();
        display::show_background();
    }

    std::uint8_t screen(int c, int r) const { return hw::vga.screen[static_cast<std::size_t>(r * layout::screen_width + c)]; }
    std::uint8_t bg(int c, int r) const { return background[static_cast<std::size_t>(r * layout::screen_width + c)]; }
    bool shaded(int c, int r) const { return screen(c, r) == static_cast<std::uint8_t>(bg(c, r) + 16); }

    // The last shaded column of a row whose shading is one run from column 0; -1 if it is not one.
    int run_end(int r) const {
        int end = -1;
        for (int c = 0; c < layout::screen_width; ++c) {
            if (shaded(c, r)) {
                if (end != c - 1) return -1;
                end = c;
            } else if (screen(c, r) != bg(c, r)) {
                return -1;  // neither background nor shaded once: the shift built up, or a stray write
            }
        }
        return end;
    }
};

TEST_F(band_on_screen, edge_columns_right_after_init_band_phases) {
    effects::init_band_phases();
    effects::draw_band();
    const struct {
        int row, edge;
    } rows[] = {{0, 37}, {50, 59}, {100, 73}, {125, 74}, {150, 73}, {199, 59}};
    for (const auto& r : rows) EXPECT_EQ(run_end(r.row), r.edge) << "row " << r.row;
    for (int r = 0; r < layout::screen_height; ++r) EXPECT_EQ(band.phase[static_cast<std::size_t>(r)], 2 * r);
}

TEST_F(band_on_screen, a_phase_of_999_goes_to_0_and_the_edge_follows) {
    band.phase.fill(999);
    band.phase[7] = 998;
    band.row_count = layout::screen_height;
    effects::draw_band();
    effects::step_band();
    EXPECT_EQ(band.phase[0], 0);
    EXPECT_EQ(band.phase[7], 999);
    EXPECT_EQ(run_end(0), 37);
    EXPECT_EQ(run_end(7), 37);
}

TEST_F(band_on_screen, step_band_writes_two_pixels_per_counted_row_and_leaves_the_other_rows) {
    effects::init_band_phases();
    effects::draw_band();
    for (const std::uint16_t rows : {std::uint16_t{200}, std::uint16_t{57}, std::uint16_t{1}, std::uint16_t{0}}) {
        band.row_count = rows;
        const auto phases = band.phase;
        const auto generation = hw::vga.screen_generation;
        effects::step_band();
        EXPECT_EQ(hw::vga.screen_generation - generation, 2u * rows) << rows << " rows";
        for (std::size_t r = 0; r < layout::screen_height; ++r)
            EXPECT_EQ(band.phase[r], r < rows ? (phases[r] + 1) % 1000 : phases[r]) << "row " << r;
    }
}

// Over a whole period from init_band_phases, every row stays one run from column 0: exact where the
// edge advanced or stayed, one column behind where it receded. A shift that built up, or a write
// past column 75, would break the run.
TEST_F(band_on_screen, the_band_stays_one_run_from_the_background_over_a_whole_period) {
    effects::init_band_phases();
    effects::draw_band();
    band.row_count = layout::screen_height;
    for (int t = 1; t <= 1001; ++t) {
        const auto old = band.phase;
        effects::step_band();
        for (std::size_t r = 0; r < layout::screen_height; ++r) {
            const int e_old = effects::edge_column(old[r]);
            const int e_new = effects::edge_column(band.phase[r]);
            const int expected = e_new < e_old ? e_new + 1 : e_new;
            ASSERT_EQ(run_end(static_cast<int>(r)), expected) << "row " << r << " step " << t;
            ASSERT_EQ(band.phase[r], (2 * r + static_cast<std::size_t>(t)) % 1000) << "row " << r;
        }
    }
    for (int r = 0; r < layout::screen_height; ++r)
        for (int c = 76; c < layout::screen_width; ++c) ASSERT_EQ(screen(c, r), bg(c, r)) << c << ", " << r;
}

TEST_F(band_on_screen, drawing_over_a_shaded_screen_shades_from_the_buffer_and_never_builds_up) {
    effects::init_band_phases();
    effects::draw_band();
    effects::draw_band();
    band.row_count = layout::screen_height;
    for (int t = 0; t < 3; ++t) effects::step_band();
    effects::draw_band();
    for (int r = 0; r < layout::screen_height; ++r) EXPECT_GE(run_end(r), 0) << "row " << r;
}

TEST_F(band_on_screen, only_columns_0_to_75_are_ever_touched) {
    // A screen that is not the background right of the band: the band must never write there.
    std::fill_n(hw::vga.screen.begin(), layout::screen_bytes, std::uint8_t{200});
    effects::init_band_phases();
    effects::draw_band();
    band.row_count = layout::screen_height;
    for (int t = 0; t < 1000; ++t) effects::step_band();
    for (int r = 0; r < layout::screen_height; ++r) {
        for (int c = 76; c < layout::screen_width; ++c) ASSERT_EQ(screen(c, r), 200) << c << ", " << r;
        EXPECT_TRUE(shaded(0, r)) << "column 0 of row " << r;
    }
}

TEST_F(band_on_screen, colours_240_to_255_wrap_to_0_to_15_and_a_flat_phase_gives_a_straight_edge) {
    for (std::size_t i = 0; i < layout::screen_bytes; ++i) background[i] = static_cast<std::uint8_t>(240 + i % 16);
    display::show_background();
    band.phase.fill(0);  // all rows in step: edge 37 everywhere
    effects::draw_band();
    for (int r = 0; r < layout::screen_height; ++r) {
        EXPECT_EQ(screen(0, r), static_cast<std::uint8_t>((bg(0, r) + 16) % 256));
        EXPECT_LT(screen(37, r), 16) << "row " << r;
        EXPECT_EQ(screen(38, r), bg(38, r)) << "row " << r;
    }
    band.phase.fill(750);  // edge column 0: column 0 is still shaded
    display::show_background();
    effects::draw_band();
    for (int r = 0; r < layout::screen_height; ++r) {
        EXPECT_LT(screen(0, r), 16);
        EXPECT_EQ(screen(1, r), bg(1, r));
    }
}

}  // namespace
