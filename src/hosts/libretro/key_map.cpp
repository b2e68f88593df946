/*
 * Turns a frontend key event into the single byte a PC keyboard controller would give. The pairs
 * in the table are indexed by key code in make_codes, and controller_byte only looks the key up
 * there. Nothing is remembered between calls, so a press and its release are translated
 * independently.
 */
#include "key_map.h"

#include <libretro.h>

#include "common/key_bytes.h"

namespace hosts::libretro {

namespace {

// Set-1 make codes; E0-prefixed keys listed by their second byte.
constexpr key_make<retro_key> table[] = {
    {RETROK_ESCAPE, 0x01},
    {RETROK_1, 0x02}, {RETROK_2, 0x03}, {RETROK_3, 0x04}, {RETROK_4, 0x05}, {RETROK_5, 0x06},
    {RETROK_6, 0x07}, {RETROK_7, 0x08}, {RETROK_8, 0x09}, {RETROK_9, 0x0a}, {RETROK_0, 0x0b},
    {RETROK_MINUS, 0x0c}, {RETROK_EQUALS, 0x0d}, {RETROK_BACKSPACE, 0x0e}, {RETROK_TAB, 0x0f},
    {RETROK_q, 0x10}, {RETROK_w, 0x11}, {RETROK_e, 0x12}, {RETROK_r, 0x13}, {RETROK_t, 0x14},
    {RETROK_y, 0x15}, {RETROK_u, 0x16}, {RETROK_i, 0x17}, {RETROK_o, 0x18}, {RETROK_p, 0x19},
    {RETROK_LEFTBRACKET, 0x1a}, {RETROK_RIGHTBRACKET, 0x1b}, {RETROK_RETURN, 0x1c}, {RETROK_LCTRL, 0x1d},
    {RETROK_a, 0x1e}, {RETROK_s, 0x1f}, {RETROK_d, 0x20}, {RETROK_f, 0x21}, {RETROK_g, 0x22},
    {RETROK_h, 0x23}, {RETROK_j, 0x24}, {RETROK_k, 0x25}, {RETROK_l, 0x26},
    {RETROK_SEMICOLON, 0x27}, {RETROK_QUOTE, 0x28}, {RETROK_BACKQUOTE, 0x29}, {RETROK_LSHIFT, 0x2a},
    {RETROK_BACKSLASH, 0x2b},
    {RETROK_z, 0x2c}, {RETROK_x, 0x2d}, {RETROK_c, 0x2e}, {RETROK_v, 0x2f}, {RETROK_b, 0x30},
    {RETROK_n, 0x31}, {RETROK_m, 0x32},
    {RETROK_COMMA, 0x33}, {RETROK_PERIOD, 0x34}, {RETROK_SLASH, 0x35}, {RETROK_RSHIFT, 0x36},
    {RETROK_KP_MULTIPLY, 0x37}, {RETROK_LALT, 0x38}, {RETROK_SPACE, 0x39}, {RETROK_CAPSLOCK, 0x3a},
    {RETROK_F1, 0x3b}, {RETROK_F2, 0x3c}, {RETROK_F3, 0x3d}, {RETROK_F4, 0x3e}, {RETROK_F5, 0x3f},
    {RETROK_F6, 0x40}, {RETROK_F7, 0x41}, {RETROK_F8, 0x42}, {RETROK_F9, 0x43}, {RETROK_F10, 0x44},
    {RETROK_NUMLOCK, 0x45}, {RETROK_SCROLLOCK, 0x46},
    {RETROK_KP7, 0x47}, {RETROK_KP8, 0x48}, {RETROK_KP9, 0x49}, {RETROK_KP_MINUS, 0x4a},
    {RETROK_KP4, 0x4b}, {RETROK_KP5, 0x4c}, {RETROK_KP6, 0x4d}, {RETROK_KP_PLUS, 0x4e},
    {RETROK_KP1, 0x4f}, {RETROK_KP2, 0x50}, {RETROK_KP3, 0x51}, {RETROK_KP0, 0x52}, {RETROK_KP_PERIOD, 0x53},
    {RETROK_OEM_102, 0x56}, {RETROK_F11, 0x57}, {RETROK_F12, 0x58},
    // E0-prefixed keys.
    {RETROK_KP_ENTER, 0x1c}, {RETROK_RCTRL, 0x1d}, {RETROK_KP_DIVIDE, 0x35}, {RETROK_RALT, 0x38},
    {RETROK_HOME, 0x47}, {RETROK_UP, 0x48}, {RETROK_PAGEUP, 0x49}, {RETROK_LEFT, 0x4b}, {RETROK_RIGHT, 0x4d},
    {RETROK_END, 0x4f}, {RETROK_DOWN, 0x50}, {RETROK_PAGEDOWN, 0x51}, {RETROK_INSERT, 0x52},
    {RETROK_DELETE, 0x53}, {RETROK_LSUPER, 0x5b}, {RETROK_RSUPER, 0x5c}, {RETROK_MENU, 0x5d},
};

// Built at compile time from the pairs above, with RETROK_LAST as its bound on key codes. A key
// added to the table needs no other change in this file.
constexpr make_code_table<RETROK_LAST> make_codes{table};

}  // namespace

// RETROK_a gives 0x1e when pressed and 0x9e when released, the break bit being 0x80. The result
// has no room for an E0 prefix, so keys that differ only by it look the same to the receiver:
// RETROK_UP and RETROK_KP8 both give 0x48. A key without a row in the table gives an empty
// optional, which the caller has to check before using the byte.
std::optional<std::uint8_t> controller_byte(unsigned key, bool down) {
    return make_codes.byte(key, down);
}

}  // namespace hosts::libretro
