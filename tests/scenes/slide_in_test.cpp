// The background slide-in and the flat lower part: what each step writes, and what it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "layout.h"
#include "display/screen.h"
#include "effects/slide_in.h"
#include "vga.h"
#include "vga_clock.h"
#include "scene_fixture.h"

namespace {

using display::display;

constexpr int strip_top = 179;

struct slide_in : ::testing::Test {
    hosts::sim::sim_host host;
    std::vector<std::uint8_t> background = scenes::picture(scenes::background_pixel);
    std::vector<std::uint8_t> before;                            // the screen as the slide-in finds it
    std::map<std::uint64_t, std::vector<std::uint8_t>> screens;  // by frame boundary

    void SetUp() override {
        scenes::power_on(host);
        background.resize(hw::segment_bytes);
        display.background = background.data();
        display.background_palette = scenes::background_palette();
        display::show_background();
        effects::fill_lower_screen();
        before.assign(hw::vga.screen.begin(), hw::vga.screen.begin() + layout::screen_bytes);
        // Start away from a retrace window, so that every step ends in a frame of its own and the
        // screen at each frame boundary is the screen after one step.
        hw::advance_to_next_frame();
        hw::advance(20);
        host.dac_writes.clear();
        host.retrace_waits_seen = 0;
        host.on_frame = [this](std::uint64_t frame) {
            screens[frame].assign(hw::vga.screen.begin(), hw::vga.screen.begin() + layout::screen_bytes);
        };
    }

    // The screen after step k, found through the frame of the step's DAC writes.
    const std::vector<std::uint8_t>& after_step(std::size_t k) const {
        const auto blacks = scenes::black_colour_0_frames(host);
        return screens.at(blacks.at(2 * k) + 1);
    }
    const std::vector<std::uint8_t>& before_step(std::size_t k) const { return k == 0 ? before : after_step(k - 1); }
};

std::uint8_t at(const std::vector<std::uint8_t>& s, int column, int row) {
    return s[static_cast<std::size_t>(row * layout::screen_width + column)];
}

struct step_shape {
    std::size_t k;
    int column;
    int width;
    int rows;
};

// Checks that step k wrote exactly the strip of `shape` from the background and changed nothing else.
void expect_step_writes(const std::vector<std::uint8_t>& was, const std::vector<std::uint8_t>& now,
                        const std::vector<std::uint8_t>& background, const step_shape& shape) {
    int outside = 0, wrong = 0;
    for (int r = 0; r < layout::screen_height; ++r) {
        for (int c = 0; c < layout::screen_width; ++c) {
            const bool in_strip = r >= strip_top && r < strip_top + shape.rows && c >= shape.column &&
                                  c < shape.column + shape.width;
            if (in_strip)
                wrong += at(now, c, r) != at(background, 3 + c - shape.column, r);
            else
                outside += at(now, c, r) != at(was, c, r);
        }
    }
    EXPECT_EQ(wrong, 0) << "strip pixels not taken from background columns 3.., step " << shape.k;
    EXPECT_EQ(outside, 0) << "pixels written outside the strip, step " << shape.k;
}

TEST_F(slide_in, steps_of_the_table_write_their_strip_and_nothing_else) {
    effects::slide_in_background();
    const step_shape table[] = {
        {0, 319, 1, 1},     // a single pixel: background column 3, row 179 at screen column 319
        {1, 316, 4, 1},     {5, 304, 16, 1},  // one row while the height is 0 and then 1
        {6, 301, 19, 2},    {40, 199, 121, 13},
        {41, 196, 124, 13},  // full width for the first time
        {42, 193, 124, 14}, {59, 142, 124, 19}, {60, 139, 124, 20}, {105, 4, 124, 20},
    };
    for (const auto& shape : table) expect_step_writes(before_step(shape.k), after_step(shape.k), background, shape);
}

TEST_F(slide_in, no_step_writes_right_of_column_319_or_below_row_198) {
    effects::slide_in_background();
    for (std::size_t k = 0; k < 106; ++k) {
        const int column = 319 - 3 * static_cast<int>(k);
        const step_shape shape{k, column, std::min(layout::screen_width - column, 124),
                               std::max(1, std::min(static_cast<int>(k) / 3, 20))};
        expect_step_writes(before_step(k), after_step(k), background, shape);
        const auto& now = after_step(k);
        for (int c = 0; c < layout::screen_width; ++c)
            ASSERT_EQ(at(now, c, 199), scenes::flat_colour) << "row 199 column " << c << " after step " << k;
    }
}

TEST_F(slide_in, the_trail_behind_the_full_strip_repeats_background_columns_124_to_126) {
    effects::slide_in_background();
    const auto& last = after_step(105);
    // Columns 128..319 of the strip rows: copies of background columns 124..126, 13 to 20 rows tall.
    for (int c = 128; c < layout::screen_width; ++c) {
        const int source = 124 + (c - 128) % 3;
        EXPECT_EQ(at(last, c, strip_top), at(background, source, strip_top)) << "column " << c;
        EXPECT_EQ(at(last, c, strip_top + 12), at(background, source, strip_top + 12)) << "column " << c;
    }
    EXPECT_EQ(at(last, 319, strip_top + 13), scenes::flat_colour);  // left at step 41, 13 rows tall
    EXPECT_EQ(at(last, 130, strip_top + 19), at(background, 126, strip_top + 19));
}

TEST_F(slide_in, runs_106_steps_each_with_one_wait_and_colour_0_black_twice_then_shows_the_background) {
    hw::vga.dac[0] = 10;  // the background palette's colour 0 is not black
    const auto target = display.target, current = display.current;
    const auto scan_reads = host.scan_reads;
    const auto start = host.frame();

    effects::slide_in_background();

    EXPECT_EQ(host.retrace_waits_seen, 106u);
    const auto blacks = scenes::black_colour_0_frames(host);
    ASSERT_EQ(blacks.size(), 212u);
    EXPECT_EQ(host.dac_writes.size(), 212u);  // nothing else reaches the DAC
    for (std::size_t k = 0; k < 106; ++k) {
        EXPECT_EQ(blacks[2 * k], blacks[2 * k + 1]) << "both writes of step " << k << " in its frame";
        EXPECT_EQ(blacks[2 * k], start + k) << "one frame per step, step " << k;
    }
    EXPECT_EQ(hw::vga.dac[0], 0);
    EXPECT_EQ(hw::vga.dac[1], 0);
    EXPECT_EQ(hw::vga.dac[2], 0);
    EXPECT_TRUE(std::equal(background.begin(), background.begin() + layout::screen_bytes, hw::vga.screen.begin()));
    EXPECT_EQ(display.target, target);
    EXPECT_EQ(display.current, current);
    EXPECT_EQ(host.scan_reads, scan_reads) << "the slide-in reads no keys";
    EXPECT_EQ(effects::slide.column, 1);
}

TEST(fill_lower_screen, rows_125_to_199_take_the_bottom_left_pixel_and_rows_above_stay) {
    for (const std::uint8_t v : {std::uint8_t{0}, std::uint8_t{5}, std::uint8_t{200}, std::uint8_t{255}}) {
        hosts::sim::sim_host host;
        scenes::power_on(host);
        for (std::size_t i = 0; i < layout::screen_bytes; ++i) hw::vga.screen[i] = static_cast<std::uint8_t>(i * 7 + 3);
        hw::vga.screen[63680] = v;
        const std::vector<std::uint8_t> was(hw::vga.screen.begin(), hw::vga.screen.begin() + layout::screen_bytes);
        const auto waits = host.retrace_waits_seen;

        effects::fill_lower_screen();

        EXPECT_TRUE(std::equal(was.begin(), was.begin() + 40000, hw::vga.screen.begin())) << "v " << int{v};
        EXPECT_TRUE(std::all_of(hw::vga.screen.begin() + 40000, hw::vga.screen.begin() + layout::screen_bytes,
                                [v](std::uint8_t b) { return b == v; }))
            << "v " << int{v};
        EXPECT_EQ(host.retrace_waits_seen, waits);
    }
}

}  // namespace
