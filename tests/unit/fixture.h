// A small stand-in data file and a fresh simulated machine for the tests of the start-up and display.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "driver/data_file.h"
#include "driver/scenes.h"
#include "hardware/host.h"
#include "hardware/sim/sim_host.h"
#include "layout.h"

namespace fixture {

// The smallest module a player accepts: 31 empty instrument slots, one order, one empty pattern.
inline std::vector<std::uint8_t> empty_module() {
    std::vector<std::uint8_t> m(1084 + 1024, 0);
    m[950] = 1;  // song length
    const char tag[] = "M.K.";
    for (std::size_t i = 0; i < 4; ++i) m[1080 + i] = static_cast<std::uint8_t>(tag[i]);
    return m;
}

// A complete data file with recognisable contents: a small module, every picture byte a function of
// its offset, and each palette with its own ramp.
inline std::vector<std::uint8_t> data_file(std::size_t size = layout::data_file_bytes) {
    std::vector<std::uint8_t> bytes(layout::data_file_bytes, 0);
    const auto module = empty_module();
    std::copy(module.begin(), module.end(), bytes.begin());
    for (std::size_t i = 0; i < 64000; ++i) {
        bytes[layout::title_picture_offset + i] = static_cast<std::uint8_t>(1 + i % 79);
        bytes[layout::background_picture_offset + i] = static_cast<std::uint8_t>(16 + i % 16);
        bytes[layout::font_sheet_offset + i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : 3);
    }
    for (std::size_t k = 0; k < 768; ++k) {
        bytes[layout::title_palette_offset + k] = static_cast<std::uint8_t>(k % 64);
        bytes[layout::background_palette_offset + k] = static_cast<std::uint8_t>((k * 7) % 64);
    }
    bytes.resize(size, 0xEE);
    return bytes;
}

// Installs `host` on a machine just powered on, with the intro's state at the start of a run.
inline void power_on(sim::sim_host& host) {
    hw::install_host(host);
    hw::reset_machine();
    driver::reset_intro_state();
}

}  // namespace fixture
