// Laying the text layer over the screen by colour shift, and the two fades of the highlight block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "display/text_layer.h"
#include "text_machine.h"

namespace {

using display::display;
using text_test::text_machine;

using overlay = text_machine;

TEST_F(overlay, shifts_covered_pixels_by_16_per_call_in_8_bit_arithmetic) {
    struct row {
        std::uint8_t screen;
        std::uint8_t layer;
        int calls;
        std::uint8_t expected;
    };
    const row rows[] = {
        {16, 1, 1, 32},    // base block into highlight block
        {250, 1, 1, 10},   // wraps modulo 256
        {5, 200, 1, 21},   // any non-zero layer byte is text
        {31, 255, 2, 63},  // twice without restoring: 32
        {240, 7, 2, 16},   // twice, wrapping on the first
        {77, 0, 1, 77},    // no text, no change
    };
    // The first, a middle and the last offset of the picture.
    const std::uint16_t offsets[] = {0, 31999, 63999};
    for (const row& r : rows) {
        power_on();
        std::fill(layer.begin(), layer.end(), 0);
        hw::vga.screen.fill(99);
        for (const auto at : offsets) {
            hw::vga.screen[at] = r.screen;
            layer[at] = r.layer;
        }
        for (int i = 0; i < r.calls; ++i) display::overlay_text_layer();
        for (const auto at : offsets) {
            EXPECT_EQ(hw::vga.screen[at], r.expected) << "screen " << int{r.screen} << " layer " << int{r.layer}
                                                      << " calls " << r.calls << " offset " << at;
            hw::vga.screen[at] = 99;
        }
        EXPECT_TRUE(std::all_of(hw::vga.screen.begin(), hw::vga.screen.end(), [](auto v) { return v == 99; }))
            << "pixels under no text moved";
    }
}

TEST_F(overlay, an_empty_layer_writes_nothing_and_nothing_past_the_picture_is_laid_over) {
    for (std::size_t i = 0; i < hw::segment_bytes; ++i) hw::vga.screen[i] = static_cast<std::uint8_t>(i * 31);
    const auto before = hw::vga.screen;
    const auto generation = hw::vga.screen_generation;
    display::overlay_text_layer();
    EXPECT_TRUE(hw::vga.screen == before);
    EXPECT_EQ(hw::vga.screen_generation, generation) << "an empty layer must not touch screen memory";

    // Bytes beyond the 64000 of the layer are no text, whatever they hold.
    std::fill(layer.begin() + text_test::picture, layer.end(), 1);
    display::overlay_text_layer();
    EXPECT_TRUE(hw::vga.screen == before);
}

using text_fades = text_machine;

TEST_F(text_fades, start_at_one_block_end_at_the_other_in_one_plus_the_largest_distance_passes) {
    struct row {
        const char* name;
        void (*fade)();
        std::size_t from;  // background palette block the highlight block starts at
        std::size_t to;    // and the one it ends at
        bool equal_blocks;
    };
    const row rows[] = {
        {"fade in", display::text_fade_in, display::base_block_offset, display::highlight_block_offset, false},
        {"fade out", display::text_fade_out, display::highlight_block_offset, display::base_block_offset, false},
        {"fade in, equal blocks", display::text_fade_in, display::base_block_offset,
         display::highlight_block_offset, true},
        {"fade out, equal blocks", display::text_fade_out, display::highlight_block_offset,
         display::base_block_offset, true},
    };
    for (const row& r : rows) {
        power_on();
        auto& bg = display.background_palette;
        for (std::size_t j = 0; j < 48; ++j) {
            bg[48 + j] = static_cast<std::uint8_t>(20 + j % 7);
            // Up to 6 above and 4 below the base block's component: D = 6.
            const int delta = r.equal_blocks ? 0 : static_cast<int>(j % 11) - 4;
            bg[96 + j] = static_cast<std::uint8_t>(bg[48 + j] + delta);
        }
        bg[200] = 50;  // outside both blocks: must stay off the DAC's faded colours
        const auto background_before = bg;
        // Whatever the highlight block shows before, the fade starts from its fixed colours.
        std::fill_n(display.current.begin() + 96, 48, std::uint8_t{63});
        const std::size_t passes = r.equal_blocks ? 1 : 7;

        r.fade();

        ASSERT_EQ(host().dac_writes.size(), passes) << r.name;
        for (std::size_t j = 0; j < 48; ++j) {
            const int start = bg[r.from + j];
            const int end = bg[r.to + j];
            const int first = start == end ? start : start + (end > start ? 1 : -1);
            EXPECT_EQ(host().dac_writes.front().bytes[96 + j], first) << r.name << ", component " << j;
            EXPECT_EQ(host().dac_writes.back().bytes[96 + j], end) << r.name << ", component " << j;
            EXPECT_EQ(display.current[96 + j], end) << r.name;
            EXPECT_EQ(display.target[96 + j], end) << r.name;
        }
        for (const auto& pass : host().dac_writes)
            for (std::size_t k = 0; k < pass.bytes.size(); ++k)
                if (k < 96 || k >= 144) {
                    EXPECT_EQ(pass.bytes[k], 0) << r.name << ", component " << k;
                }
        EXPECT_EQ(bg, background_before) << r.name << " changed the background palette";
    }
}

}  // namespace
