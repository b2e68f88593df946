// The fader and the other display operations: passes, retrace waits and DAC blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/screen.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"

namespace {

using display::display;

// The tests count on both palettes being zero after power-on: they set only the components they
// need, and any other difference would lengthen the fade.
struct fader : ::testing::Test {
    hosts::sim::sim_host host;
    void SetUp() override { run::power_on(host); }
};

TEST_F(fader, each_component_moves_one_unit_per_pass_and_the_last_pass_changes_nothing) {
    display.current[10] = 20;
    display.target[10] = 25;  // 5 below its target
    display.current[200] = 40;
    display.target[200] = 37;  // 3 above
    display::fade_to_target();

    ASSERT_EQ(host.dac_writes.size(), 6u);  // D + 1 passes, D = 5
    // Two waits for each pass and one more for the whole fade: 13 for six passes.
    EXPECT_EQ(host.retrace_waits_seen, 2u * 6 + 1);
    for (std::size_t pass = 0; pass < 6; ++pass) {
        const auto& block = host.dac_writes[pass];
        ASSERT_EQ(block.start, 0);
        ASSERT_EQ(block.bytes.size(), 240u);
        // The step comes before the write, so the first block already holds 21. The rising
        // component then runs 22, 23, 24, 25 and stays at 25 in the sixth pass, while the falling
        // one shows 39, 38, 37 and rests there.
        EXPECT_EQ(block.bytes[10], std::min<int>(21 + static_cast<int>(pass), 25)) << "pass " << pass + 1;
        EXPECT_EQ(block.bytes[200], std::max<int>(39 - static_cast<int>(pass), 37)) << "pass " << pass + 1;
    }
    EXPECT_EQ(host.dac_writes[2].bytes[200], 37);  // arrived in pass 3
    EXPECT_EQ(host.dac_writes[4].bytes[10], 25);   // arrived in pass 5
    EXPECT_EQ(host.dac_writes[5].bytes, host.dac_writes[4].bytes);
}

TEST_F(fader, pass_counts_follow_the_largest_distance_over_colours_0_to_79_only) {
    struct row {
        const char* what;
        std::size_t component;
        std::uint8_t target;
        std::size_t passes;
    };
    // A component index is three times the colour plus 0 to 2, so 239 is the last of colour 79 and
    // 240 the first of colour 80. A distance of 63 takes 63 moving passes and a final one without
    // change.
    const row rows[] = {
        {"nothing to change", 0, 0, 1},
        {"only colours 80..255 differ", 240, 63, 1},
        {"last faded component", 239, 63, 64},
        {"black to white", 0, 63, 64},
    };
    for (const row& r : rows) {
        // Starting again from power-on keeps one row's target from adding to the next row's
        // distance. The host object is shared by the rows, so its records are emptied too.
        run::power_on(host);
        host.dac_writes.clear();
        host.retrace_waits_seen = 0;
        display.target[r.component] = r.target;
        display::fade_to_target();
        EXPECT_EQ(host.dac_writes.size(), r.passes) << r.what;
        EXPECT_EQ(host.retrace_waits_seen, 2 * r.passes + 1) << r.what;
        // The comparison stops at 240 because the second row's target lies beyond the faded range
        // and is not reached.
        EXPECT_TRUE(std::equal(display.current.begin(), display.current.begin() + 240, display.target.begin()))
            << r.what;
    }
}

TEST_F(fader, a_black_to_white_fade_takes_one_frame_per_pass) {
    // All 256 colours get a white target, so a fade that wrote past colour 79 would show up in the
    // last check.
    display.target.fill(63);
    const std::uint64_t start = host.frame();
    display::fade_to_target();
    const std::uint64_t frames = host.frame() - start;
    // From the first to the last of 64 passes there are 63 frame steps; the bounds leave room for
    // the waits around them.
    EXPECT_GE(frames, 63u);
    EXPECT_LE(frames, 65u);  // 64 passes: just under a second at 70 Hz
    for (std::size_t i = 1; i < host.dac_writes.size(); ++i)
        EXPECT_EQ(host.dac_writes[i].frame, host.dac_writes[i - 1].frame + 1) << "pass " << i;
    // Every colour 0..79 is white on the DAC, and 80..255 still hold the mode's defaults.
    EXPECT_TRUE(std::all_of(hw::vga.dac.begin(), hw::vga.dac.begin() + 240, [](auto v) { return v == 63; }));
    EXPECT_TRUE(std::equal(hw::vga.dac.begin() + 240, hw::vga.dac.end(), hw::default_palette().begin() + 240));
}

TEST_F(fader, direct_load_writes_colours_0_to_59_and_leaves_the_current_palette_alone) {
    display.target.fill(63);
    display::load_dac_from_target();
    ASSERT_EQ(host.dac_writes.size(), 1u);
    EXPECT_EQ(host.dac_writes[0].bytes.size(), 180u);
    // Component 179 is the last of colour 59 and 180 the first of colour 60, so these two lines
    // pin the edge of the load.
    EXPECT_EQ(hw::vga.dac[179], 63);
    EXPECT_EQ(hw::vga.dac[180], hw::default_palette()[180]);
    EXPECT_TRUE(std::all_of(display.current.begin(), display.current.end(), [](auto v) { return v == 0; }));
    // The next fade starts from the current palette, not from what the DAC shows.
    display::fade_to_target();
    // Block 0 is the direct load, so block 1 is the fade's first pass: one step up from 0. A fade
    // starting from the DAC would write 63 here.
    EXPECT_EQ(host.dac_writes[1].bytes[0], 1);
}

TEST_F(fader, wait_retrace_returns_at_once_while_the_flag_is_set) {
    display::wait_retrace();  // power-on lies inside the first retrace window
    const std::uint64_t frame = host.frame();
    display::wait_retrace();
    display::wait_retrace();
    EXPECT_EQ(host.frame(), frame);
    // The counter goes up for a wait that returns at once too, so it counts calls and not frames.
    EXPECT_EQ(host.retrace_waits_seen, 3u);
}

TEST_F(fader, show_background_copies_the_buffer_and_clear_text_layer_zeroes_the_layer) {
    // The layer starts non-zero so that clearing it can be seen.
    std::vector<std::uint8_t> background(65536), layer(65536, 9);
    // Since 13 is odd, any 256 neighbouring bytes all differ, and a copy shifted by a few bytes
    // would not match.
    for (std::size_t i = 0; i < background.size(); ++i) background[i] = static_cast<std::uint8_t>(i * 13);
    // The display is handed pointers into these local vectors, so they must neither be resized nor
    // go away before both calls are done.
    display.background = background.data();
    display.text_layer = layer.data();
    std::fill(hw::vga.screen.begin(), hw::vga.screen.end(), 77);
    display::show_background();
    display::clear_text_layer();
    EXPECT_TRUE(std::equal(background.begin(), background.begin() + layout::screen_bytes, hw::vga.screen.begin()));
    EXPECT_TRUE(std::all_of(layer.begin(), layer.begin() + layout::screen_bytes, [](auto v) { return v == 0; }));
}

}  // namespace
