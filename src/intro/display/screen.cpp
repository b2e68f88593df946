/*
 * Brings colours and pictures from the shared display state to the hardware. A scene fills
 * display.target, then loads it at once or lets fade_to_target walk display.current towards it.
 * Since current outlives the call, the next fade starts where the last one stopped.
 */
#include "display/screen.h"

#include <cstring>

#include "hardware/hardware.h"
#include "layout.h"

namespace display {

display_state display;

void set_graphics_mode() { hw::set_video_mode(hw::graphics_mode); }

void set_text_mode() { hw::set_video_mode(hw::text_mode); }

void wait_retrace() {
    while (hw::read_retrace_flag() == 0) {
    }
}

// Sends colours 0..59 only (180 / 3) and leaves display.current alone, so a later fade does not
// start from what was loaded here.
void load_dac_from_target() {
    hw::out_dac_index(0);
    for (std::size_t k = 0; k < 180; ++k) hw::out_dac_data(display.target[k]);
}

void fade_to_target() {
    do {
        display.changed = 0;
        for (std::size_t k = 0; k < fade_components; ++k) {
            const std::uint8_t t = display.target[k];
            std::uint8_t& c = display.current[k];
            if (c == t) continue;
            // One unit per pass: going from 0 to 63 takes 63 passes, and a 64th that finds nothing
            // to change ends the loop.
            c = static_cast<std::uint8_t>(t > c ? c + 1 : c - 1);
            display.changed = 1;
        }
        wait_retrace();
        hw::out_dac_index(0);
        for (std::size_t k = 0; k < fade_components; ++k) hw::out_dac_data(display.current[k]);
        wait_retrace();
    } while (display.changed != 0);
    wait_retrace();
}

void show_background() { hw::screen_copy_in(0, display.background, layout::screen_bytes); }

void clear_text_layer() {
    // The text layer may still be screen memory itself before the buffers exist.
    if (display.text_layer == hw::screen_memory())
        hw::screen_fill(0, 0, layout::screen_bytes);
    else
        std::memset(display.text_layer, 0, layout::screen_bytes);
}

}  // namespace display
