// The key table against the PC keyboard's set-1 codes, written here row by row as a keyboard
// reference lists them, independently of the table's own order.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <SDL_keyboard.h>

#include "sdl/key_table.h"

namespace {

using hosts::sdl::controller_byte;
using hosts::sdl::host_command;
using hosts::sdl::host_command_of;

// Compares controller_byte and host_command_of with expectations spelled out by hand. The two
// tables hold each key's press byte: plain_keys as runs of consecutive codes, last_byte_keys as
// single pairs. The tests walk them through expect_make_and_break, which also derives the release
// byte. Print Screen and Pause stay out of both tables because their release does not follow that
// rule, and they are checked on their own. Two sweeps over SDL's scancode range then make sure
// that nothing beyond the expected keys gives a byte on a press or a host command.
struct run {
    // The key at index i is expected to give first_make + i. In the run from 0x10, E sits at index
    // 2 and so stands for 0x12. A gap in the codes needs a new run, since a key left out or added
    // in the middle shifts every key after it.
    std::uint8_t first_make;
    std::vector<SDL_Scancode> keys;  // consecutive make codes from first_make
};

// Keys sent without a prefix; every make code appears once.
const std::vector<run> plain_keys = {
    {0x01, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
            SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0, SDL_SCANCODE_MINUS,
            SDL_SCANCODE_EQUALS, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB}},
    {0x10, {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T, SDL_SCANCODE_Y,
            SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_LEFTBRACKET,
            SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL}},
    {0x1e, {SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
            SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
            SDL_SCANCODE_GRAVE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_BACKSLASH}},
    {0x2c, {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V, SDL_SCANCODE_B, SDL_SCANCODE_N,
            SDL_SCANCODE_M, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH, SDL_SCANCODE_RSHIFT,
            SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT, SDL_SCANCODE_SPACE, SDL_SCANCODE_CAPSLOCK}},
    {0x3b, {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5, SDL_SCANCODE_F6,
            SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_NUMLOCKCLEAR,
            SDL_SCANCODE_SCROLLLOCK}},
    {0x47, {SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_4,
            SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,
            SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD}},
    {0x56, {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_F11, SDL_SCANCODE_F12}},
    {0x70, {SDL_SCANCODE_INTERNATIONAL2}},
    {0x73, {SDL_SCANCODE_INTERNATIONAL1}},
    {0x79, {SDL_SCANCODE_INTERNATIONAL4}},
    {0x7b, {SDL_SCANCODE_INTERNATIONAL5}},
    {0x7d, {SDL_SCANCODE_INTERNATIONAL3}},
};

// Keys the PC sends with an E0 prefix, or that share another key's wiring: the port keeps the last byte.
const std::map<SDL_Scancode, std::uint8_t> last_byte_keys = {
    {SDL_SCANCODE_NONUSHASH, 0x2b},  {SDL_SCANCODE_KP_ENTER, 0x1c}, {SDL_SCANCODE_RCTRL, 0x1d},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},  {SDL_SCANCODE_RALT, 0x38},     {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_UP, 0x48},         {SDL_SCANCODE_PAGEUP, 0x49},   {SDL_SCANCODE_LEFT, 0x4b},
    {SDL_SCANCODE_RIGHT, 0x4d},      {SDL_SCANCODE_END, 0x4f},      {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_PAGEDOWN, 0x51},   {SDL_SCANCODE_INSERT, 0x52},   {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_LGUI, 0x5b},       {SDL_SCANCODE_RGUI, 0x5c},     {SDL_SCANCODE_APPLICATION, 0x5d},
};

// Only for keys whose release is the press byte with the top bit set. The make code has to stay
// below 0x80 for the sum to fit a byte: Space is 0x39 down and 0xb9 up.
void expect_make_and_break(SDL_Scancode key, std::uint8_t make) {
    // The helper runs inside loops, so without the key's name a failure would not tell which key
    // was wrong.
    SCOPED_TRACE(SDL_GetScancodeName(key));
    EXPECT_EQ(controller_byte(key, true), std::optional<std::uint8_t>(make));
    EXPECT_EQ(controller_byte(key, false), std::optional<std::uint8_t>(make + 0x80));
}

TEST(KeyTable, PlainKeysGiveTheirMakeCodeDownAndMakePlus128Up) {
    for (const run& r : plain_keys) {
        for (std::size_t i = 0; i < r.keys.size(); ++i) {
            // The index makes the sum wider than a byte, hence the cast back. The highest code in
            // the table is 0x7d, so nothing is cut off.
            expect_make_and_break(r.keys[i], static_cast<std::uint8_t>(r.first_make + i));
        }
    }
}

TEST(KeyTable, TheCodesTheIntroComparesAgainst) {
    // These repeat keys of plain_keys, but in decimal and without counting positions, so a slip in
    // a run shows up here. Space is index 13 of the run from 0x2c: 44 + 13 = 57.
    const std::map<SDL_Scancode, std::uint8_t> compared = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_6, 7},
        {SDL_SCANCODE_0, 11},     {SDL_SCANCODE_TAB, 15},   {SDL_SCANCODE_W, 17}};
    for (const auto& [key, make] : compared) expect_make_and_break(key, make);
}

TEST(KeyTable, PrefixedKeysLeaveTheirLastByte) {
    for (const auto& [key, make] : last_byte_keys) expect_make_and_break(key, make);
    // Print Screen: E0 2A E0 37 down, E0 B7 E0 AA up.
    EXPECT_EQ(controller_byte(SDL_SCANCODE_PRINTSCREEN, true), std::optional<std::uint8_t>(0x37));
    // The release ends in 0xaa, not in 0x37 + 0x80 = 0xb7, which is why this key cannot go through
    // expect_make_and_break.
    EXPECT_EQ(controller_byte(SDL_SCANCODE_PRINTSCREEN, false), std::optional<std::uint8_t>(0xaa));
    // Pause: E1 1D 45 E1 9D C5 on the press, nothing on release.
    EXPECT_EQ(controller_byte(SDL_SCANCODE_PAUSE, true), std::optional<std::uint8_t>(0xc5));
    // No value is not the same as a zero byte: a zero would be a byte to deliver, while nullopt
    // says there is none.
    EXPECT_EQ(controller_byte(SDL_SCANCODE_PAUSE, false), std::nullopt);
}

TEST(KeyTable, KeysWithoutAPcCounterpartLeaveTheByteAlone) {
    // Both directions are checked for these keys, while the sweep in NoOtherScancodeIsMapped looks
    // at presses only.
    for (SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_F24, SDL_SCANCODE_AUDIOPLAY,
                             SDL_SCANCODE_VOLUMEUP, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_MODE}) {
        SCOPED_TRACE(SDL_GetScancodeName(key));
        EXPECT_EQ(controller_byte(key, true), std::nullopt);
        EXPECT_EQ(controller_byte(key, false), std::nullopt);
    }
}

TEST(KeyTable, NoOtherScancodeIsMapped) {
    // Serves as a set of mapped keys: the sweep below asks only whether a key is present and does
    // not read the bytes.
    std::map<SDL_Scancode, std::uint8_t> expected = last_byte_keys;
    for (const run& r : plain_keys) {
        for (std::size_t i = 0; i < r.keys.size(); ++i) expected[r.keys[i]] = static_cast<std::uint8_t>(r.first_make + i);
    }
    // Goes through the numbers rather than the named constants, so values to which SDL gives no
    // name are covered too. That is also why the failure message prints the number.
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const auto key = static_cast<SDL_Scancode>(code);
        if (key == SDL_SCANCODE_PRINTSCREEN || key == SDL_SCANCODE_PAUSE || expected.count(key) != 0) continue;
        EXPECT_EQ(controller_byte(key, true), std::nullopt) << "scancode " << code;
    }
}

TEST(KeyTable, TheHostKeepsPauseAndF10F9AndF12) {
    // A host command does not take a key out of the byte table: F10 pauses here and still has its
    // byte 0x44 in plain_keys.
    const std::map<SDL_Scancode, host_command> kept = {
        {SDL_SCANCODE_PAUSE, host_command::pause}, {SDL_SCANCODE_F10, host_command::pause},
        {SDL_SCANCODE_F9, host_command::look},     {SDL_SCANCODE_F12, host_command::save_picture}};
    // A command bound to one more key fails here until that key is added to the map above.
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const auto key = static_cast<SDL_Scancode>(code);
        const auto it = kept.find(key);
        EXPECT_EQ(host_command_of(key), it == kept.end() ? host_command::none : it->second) << "scancode " << code;
    }
}

}  // namespace
