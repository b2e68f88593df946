// The keyboard controller's data port: the last scan-code byte received. Hosts set it at frame
// boundaries; the intro reads it through read_scan_code.
#pragma once

#include <cstdint>

namespace hw {

struct keyboard_state {
    std::uint8_t last_byte = 0;
};

extern keyboard_state keyboard;

inline constexpr std::uint8_t break_bit = 0x80;

// The make codes the intro acts on everywhere.
inline constexpr std::uint8_t scan_esc = 1;
inline constexpr std::uint8_t scan_space = 57;

}  // namespace hw
