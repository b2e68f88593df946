// The core's key map against the real program's key table (itself held against the PC keyboard's
// set-1 codes in tests/host): the same key reaches the port as the same byte from either host.
#include <gtest/gtest.h>
#include <libretro.h>

#include <utility>
#include <vector>

#include "libretro/key_map.h"
#include "sdl/key_table.h"

namespace {

// Builds the list of pairs naming one physical key in both hosts' codes, libretro's first and
// SDL's scancode second. Keys whose codes do not run in step are written out; the loops below add
// the runs that do.
std::vector<std::pair<unsigned, SDL_Scancode>> same_keys() {
    // Digit 0 stands here, apart from 1 to 9, because libretro numbers it just before 1 while SDL
    // numbers it just after 9. The keypad's 0 is apart for the same reason.
    std::vector<std::pair<unsigned, SDL_Scancode>> keys = {
        {RETROK_ESCAPE, SDL_SCANCODE_ESCAPE}, {RETROK_0, SDL_SCANCODE_0}, {RETROK_MINUS, SDL_SCANCODE_MINUS},
        {RETROK_EQUALS, SDL_SCANCODE_EQUALS}, {RETROK_BACKSPACE, SDL_SCANCODE_BACKSPACE}, {RETROK_TAB, SDL_SCANCODE_TAB},
        {RETROK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET}, {RETROK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET},
        {RETROK_RETURN, SDL_SCANCODE_RETURN}, {RETROK_LCTRL, SDL_SCANCODE_LCTRL}, {RETROK_SEMICOLON, SDL_SCANCODE_SEMICOLON},
        {RETROK_QUOTE, SDL_SCANCODE_APOSTROPHE}, {RETROK_BACKQUOTE, SDL_SCANCODE_GRAVE}, {RETROK_LSHIFT, SDL_SCANCODE_LSHIFT},
        {RETROK_BACKSLASH, SDL_SCANCODE_BACKSLASH}, {RETROK_COMMA, SDL_SCANCODE_COMMA}, {RETROK_PERIOD, SDL_SCANCODE_PERIOD},
        {RETROK_SLASH, SDL_SCANCODE_SLASH}, {RETROK_RSHIFT, SDL_SCANCODE_RSHIFT}, {RETROK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
        {RETROK_LALT, SDL_SCANCODE_LALT}, {RETROK_SPACE, SDL_SCANCODE_SPACE}, {RETROK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
        {RETROK_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR}, {RETROK_SCROLLOCK, SDL_SCANCODE_SCROLLLOCK},
        {RETROK_KP0, SDL_SCANCODE_KP_0}, {RETROK_KP_MINUS, SDL_SCANCODE_KP_MINUS}, {RETROK_KP_PLUS, SDL_SCANCODE_KP_PLUS},
        {RETROK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD}, {RETROK_OEM_102, SDL_SCANCODE_NONUSBACKSLASH},
        {RETROK_KP_ENTER, SDL_SCANCODE_KP_ENTER}, {RETROK_RCTRL, SDL_SCANCODE_RCTRL}, {RETROK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
        {RETROK_RALT, SDL_SCANCODE_RALT}, {RETROK_HOME, SDL_SCANCODE_HOME}, {RETROK_UP, SDL_SCANCODE_UP},
        {RETROK_PAGEUP, SDL_SCANCODE_PAGEUP}, {RETROK_LEFT, SDL_SCANCODE_LEFT}, {RETROK_RIGHT, SDL_SCANCODE_RIGHT},
        {RETROK_END, SDL_SCANCODE_END}, {RETROK_DOWN, SDL_SCANCODE_DOWN}, {RETROK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
        {RETROK_INSERT, SDL_SCANCODE_INSERT}, {RETROK_DELETE, SDL_SCANCODE_DELETE}, {RETROK_LSUPER, SDL_SCANCODE_LGUI},
        {RETROK_RSUPER, SDL_SCANCODE_RGUI}, {RETROK_MENU, SDL_SCANCODE_APPLICATION},
    };
    // Both sides number the letters in alphabetical order without gaps, so one offset serves both:
    // i = 2 pairs RETROK_c with SDL_SCANCODE_C.
    for (unsigned i = 0; i < 26; ++i) keys.emplace_back(RETROK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i));
    // Nine steps cover 1 to 9 on the main row and the keypad; a tenth would run past 9 on both
    // sides and pair unrelated keys.
    for (unsigned i = 0; i < 9; ++i) {
        keys.emplace_back(RETROK_1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i));
        keys.emplace_back(RETROK_KP1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i));
    }
    // Stops at F12: SDL's codes for F13 and up do not follow on from F12.
    for (unsigned i = 0; i < 12; ++i) keys.emplace_back(RETROK_F1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i));
    return keys;
}

TEST(libretro_key_map, gives_each_key_the_real_programs_byte_on_press_and_release) {
    for (const auto& [retro, sdl] : same_keys()) {
        SCOPED_TRACE(std::to_string(retro));
        for (const bool down : {true, false}) {
            // Checked before the comparison, since two empty results would compare equal and hide
            // a key that both tables lack.
            ASSERT_TRUE(hosts::sdl::controller_byte(sdl, down));
            EXPECT_EQ(hosts::libretro::controller_byte(retro, down), hosts::sdl::controller_byte(sdl, down));
        }
    }
}

// Covers codes inside the libretro enumeration and, with RETROK_LAST and 1000 beyond it, codes
// past its end, which must also give an empty result.
TEST(libretro_key_map, gives_nothing_for_keys_the_pc_lacks) {
    for (const unsigned key : {unsigned{RETROK_UNKNOWN}, unsigned{RETROK_F13}, unsigned{RETROK_POWER},
                               unsigned{RETROK_LAST}, unsigned{RETROK_LAST} + 1000})
        EXPECT_FALSE(hosts::libretro::controller_byte(key, true)) << key;
}

}  // namespace
