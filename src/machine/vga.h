// The adapter's state, shared by every host: screen memory, the DAC and its write port state,
// the current mode, and counters that tell a host whether anything visible changed.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/hardware.h"
#include "layout.h"

namespace hw {

struct vga_state {
    // The whole 64 KiB segment at 0xA000: the picture is its first layout::screen_bytes.
    std::array<std::uint8_t, segment_bytes> screen{};
    std::array<std::uint8_t, layout::palette_bytes> dac{};
    std::uint8_t dac_write_index = 0;
    std::uint8_t dac_write_component = 0;
    std::uint8_t mode = text_mode;
    // Bumped on every change of screen memory or the DAC: a host presents only when they moved.
    std::uint64_t screen_generation = 0;
    std::uint64_t dac_generation = 0;
};

extern vga_state vga;

// The adapter's default palette for mode 0x13, 6-bit components.
const std::array<std::uint8_t, layout::palette_bytes>& default_palette();

// The 256 colours of a DAC table, one a colour index, 6-bit components expanded to 8 bits.
using colour_table = std::array<std::uint32_t, 256>;
// As 0x00RRGGBB.
colour_table dac_colours(const std::array<std::uint8_t, layout::palette_bytes>& dac);
// Screen memory seen through `colours`: one entry per pixel, layout::screen_bytes of them.
void screen_through(const colour_table& colours, std::uint32_t* out);
// Screen memory seen through the DAC: 0x00RRGGBB per pixel.
void screen_to_rgb(std::uint32_t* out);
constexpr std::uint8_t expand_component(std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}
// Colour `index` of a DAC table as 0x00RRGGBB.
constexpr std::uint32_t dac_rgb(const std::array<std::uint8_t, layout::palette_bytes>& dac, std::size_t index) {
    return std::uint32_t{expand_component(dac[3 * index])} << 16 |
           std::uint32_t{expand_component(dac[3 * index + 1])} << 8 | expand_component(dac[3 * index + 2]);
}

}  // namespace hw
