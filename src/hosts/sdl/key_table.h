// SDL scancodes to what the PC keyboard controller's data port holds after a key event: set-1 make
// codes on key down, make code + 128 on key up, for the whole 105-key layout and the Japanese extras;
// and the keys the window keeps for itself, which never reach the port.
//
// Keys that the PC sends as several bytes leave the last of them in the port, as the controller would:
// an E0-prefixed key (cursor keys, Insert..Page Down, right Ctrl and Alt, keypad Enter and /, the
// Windows and menu keys) reads as its second byte, so cursor Up reads 72 like keypad 8. Print Screen
// (E0 2A E0 37, released E0 B7 E0 AA) reads 55 when down and 170 when up. Pause (E1 1D 45 E1 9D C5)
// sends everything on the press: it reads 197 and its release changes nothing.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace hosts::sdl {

// The byte the port holds after the key goes down (`down`) or up; empty when the key has no PC
// counterpart or sends nothing on that edge.
std::optional<std::uint8_t> controller_byte(SDL_Scancode key, bool down);

// What a key the host keeps does; `none` for the keys that go to the intro. F10 pauses as Pause does,
// for the many laptop and Mac keyboards without a Pause key: the intro acts on no F key, and F10 is
// not, as F11 is, the browser's full screen.
enum class host_command { none, pause, look, save_picture };
host_command host_command_of(SDL_Scancode key);

}  // namespace hosts::sdl
