/*
 * Turns SDL scancodes into the byte the emulated keyboard port holds and picks out the keys the
 * window acts on itself. Most keys go through one table of scancode and make code pairs, made into
 * a lookup at compile time; Print Screen and Pause are answered in code before it. The two
 * functions share no state and do not consult each other.
 */
#include "sdl/key_table.h"

#include "common/key_bytes.h"

namespace hosts::sdl {

namespace {

// Set-1 make codes; E0-prefixed keys listed by their second byte.
constexpr key_make<SDL_Scancode> table[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0a}, {SDL_SCANCODE_0, 0x0b},
    {SDL_SCANCODE_MINUS, 0x0c}, {SDL_SCANCODE_EQUALS, 0x0d}, {SDL_SCANCODE_BACKSPACE, 0x0e},
    {SDL_SCANCODE_TAB, 0x0f},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1a}, {SDL_SCANCODE_RIGHTBRACKET, 0x1b}, {SDL_SCANCODE_RETURN, 0x1c},
    {SDL_SCANCODE_LCTRL, 0x1d},
    {SDL_SCANCODE_A, 0x1e}, {SDL_SCANCODE_S, 0x1f}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2a}, {SDL_SCANCODE_BACKSLASH, 0x2b},
    // The ISO key left of Enter is wired where the US backslash key is.
    {SDL_SCANCODE_NONUSHASH, 0x2b},
    {SDL_SCANCODE_Z, 0x2c}, {SDL_SCANCODE_X, 0x2d}, {SDL_SCANCODE_C, 0x2e}, {SDL_SCANCODE_V, 0x2f},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3a},
    {SDL_SCANCODE_F1, 0x3b}, {SDL_SCANCODE_F2, 0x3c}, {SDL_SCANCODE_F3, 0x3d}, {SDL_SCANCODE_F4, 0x3e},
    {SDL_SCANCODE_F5, 0x3f}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4a},
    {SDL_SCANCODE_KP_4, 0x4b}, {SDL_SCANCODE_KP_5, 0x4c}, {SDL_SCANCODE_KP_6, 0x4d},
    {SDL_SCANCODE_KP_PLUS, 0x4e},
    {SDL_SCANCODE_KP_1, 0x4f}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    // Japanese keys: Katakana/Hiragana, Ro, Henkan, Muhenkan, Yen.
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7b},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7d},
    // E0-prefixed keys.
    {SDL_SCANCODE_KP_ENTER, 0x1c}, {SDL_SCANCODE_RCTRL, 0x1d}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_RALT, 0x38},
    {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4b}, {SDL_SCANCODE_RIGHT, 0x4d},
    {SDL_SCANCODE_END, 0x4f}, {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_LGUI, 0x5b}, {SDL_SCANCODE_RGUI, 0x5c}, {SDL_SCANCODE_APPLICATION, 0x5d},
};

// The pairs are keyed by scancode, so keys may share a code: cursor Up and keypad 8 both stand at
// 0x48, and backslash and the ISO key at 0x2b.
constexpr make_code_table<SDL_NUM_SCANCODES> make_codes{table};

}  // namespace

std::optional<std::uint8_t> controller_byte(SDL_Scancode key, bool down) {
    // Not in the table because its release breaks the make code + 128 rule: 0x37 + 0x80 would be
    // 0xb7, while the last byte sent is 0xaa.
    if (key == SDL_SCANCODE_PRINTSCREEN) return down ? std::uint8_t{0x37} : std::uint8_t{0xaa};
    if (key == SDL_SCANCODE_PAUSE) {
        if (down) return std::uint8_t{0xc5};
        // Empty, not zero: the port must go on holding 0xc5 after the release.
        return std::nullopt;
    }
    // Tested before the cast below, where a negative value would become a huge index.
    if (key < 0) return std::nullopt;
    // Cursor Up gives 0x48 (72) when pressed and 0x48 + 0x80 = 0xc8 (200) when released.
    return make_codes.byte(static_cast<std::size_t>(key), down);
}

// Takes no up or down, so the caller decides which edge acts. controller_byte still has answers
// for these keys, 0x44 for F10 for example, so keeping them from the port is also up to the
// caller. F11 has a table entry but no command, and falls to none.
host_command host_command_of(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_PAUSE:
        case SDL_SCANCODE_F10:
            return host_command::pause;
        case SDL_SCANCODE_F9:
            return host_command::look;
        case SDL_SCANCODE_F12:
            return host_command::save_picture;
        default:
            return host_command::none;
    }
}

}  // namespace hosts::sdl
