/*
 * Hides the lower screen under one colour, then copies a strip of the background over it, further
 * left on each pass. The fill colour is read from the screen, so the background has to be shown
 * first. The closing full copy replaces whatever the strip left behind.
 */
#include "effects/slide_in.h"

#include <algorithm>

#include "display/screen.h"
#include "hardware/hardware.h"
#include "layout.h"

namespace effects {

slide_state slide;

namespace {

constexpr std::uint16_t bottom_left_offset = 63680;  // column 0, row 199
constexpr std::uint16_t lower_part_offset = 40000;   // row 125
constexpr std::uint16_t lower_part_bytes = 24000;    // rows 125..199
constexpr std::uint16_t strip_source = 57283;        // row 179, column 3
constexpr std::uint16_t strip_row_base = 57280;      // row 179, column 0
constexpr std::uint16_t strip_full_width = 124;
constexpr std::uint16_t strip_full_height = 20;

void dac_colour_0_black() {
    hw::out_dac_index(0);
    hw::out_dac_data(0);
    hw::out_dac_data(0);
    hw::out_dac_data(0);
}

}  // namespace

void fill_lower_screen() {
    const std::uint8_t v = hw::screen_read(bottom_left_offset);
    hw::screen_fill(lower_part_offset, v, lower_part_bytes);
}

void slide_in_background() {
    slide.column = 319;
    slide.strip_height = 0;
    slide.growth_counter = 0;
    do {
        // Clips the strip at the right edge: at column 319 it is 1 wide, at column 196 it reaches
        // 124. Further left the condition fails and the width stays 124.
        if (slide.column + strip_full_width >= layout::screen_width)
            slide.strip_width = static_cast<std::uint16_t>(layout::screen_width - slide.column);
        dac_colour_0_black();
        // A height of 0 still draws one row, so the strip is visible from the first pass.
        const std::uint16_t rows = std::max<std::uint16_t>(1, slide.strip_height);
        for (std::uint16_t n = 0; n < rows; ++n) {
            const auto source = static_cast<std::uint16_t>(strip_source + layout::screen_width * n);
            const auto destination = static_cast<std::uint16_t>(strip_row_base + slide.column + layout::screen_width * n);
            hw::screen_copy_in(destination, display::display.background + source, slide.strip_width);
        }
        dac_colour_0_black();
        slide.column = static_cast<std::uint16_t>(slide.column - 3);
        display::wait_retrace();
        // One more row every third pass, so the full 20 are reached after 60 of the 106 passes;
        // the last strip is drawn at column 4.
        if (++slide.growth_counter == 3) {
            slide.growth_counter = 0;
            if (slide.strip_height < strip_full_height) ++slide.strip_height;
        }
    } while (slide.column > 2);
    display::show_background();
}

}  // namespace effects
