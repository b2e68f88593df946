// The display state every scene shares: the picture buffer references, the target and current
// palettes, and the operations that move them: the fader, the retrace wait, the two mode sets, the
// direct DAC load, and the whole-screen block operations.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/hardware.h"
#include "layout.h"

namespace display {

using palette = std::array<std::uint8_t, layout::palette_bytes>;

// Components 0..239 (colours 0..79) take part in fades; the rest are carried but never shown.
inline constexpr std::size_t fade_components = 240;

struct display_state {
    palette target{};
    palette current{};
    // Loaded from the data file with the background picture; only read afterwards.
    palette background_palette{};
    std::uint8_t changed = 0;
    // Each reference designates screen memory until its own buffer is allocated.
    std::uint8_t* font_sheet = hw::screen_memory();
    std::uint8_t* background = hw::screen_memory();
    std::uint8_t* text_layer = hw::screen_memory();
};

extern display_state display;


void set_graphics_mode();
void set_text_mode();
void wait_retrace();
void load_dac_from_target();
void fade_to_target();
void show_background();
void clear_text_layer();

}  // namespace display
