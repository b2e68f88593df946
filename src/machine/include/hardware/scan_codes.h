// Scan-code bytes as the keyboard controller's data port gives them: the make code on a press, the
// make code with the break bit on a release.
#pragma once

#include <cstdint>

namespace hw {

inline constexpr std::uint8_t break_bit = 0x80;

// The make codes the intro acts on everywhere.
inline constexpr std::uint8_t scan_esc = 1;
inline constexpr std::uint8_t scan_space = 57;

}  // namespace hw
