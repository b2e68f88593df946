// The frontend's keyboard as the PC keyboard controller's bytes: the set-1 make code on a press, the
// make code with the break bit on a release, for the keys of the PC layout.
#pragma once

#include <cstdint>
#include <optional>

namespace hosts::libretro {

// `key` is a libretro key code (RETROK_*); nothing for a key the PC layout does not have.
std::optional<std::uint8_t> controller_byte(unsigned key, bool down);

}  // namespace hosts::libretro
