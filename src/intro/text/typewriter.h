// The secret part's typewriter: one byte of the secret script per frame, in the 9 x 10 secret font,
// straight onto the screen.
#pragma once

#include <cstdint>
#include <span>

namespace text {

// The secret script's codes. Every other byte, the end code too, is looked up in the secret font.
namespace secret_code {
inline constexpr std::uint8_t new_line = 1;
inline constexpr std::uint8_t end = 4;
}  // namespace secret_code

extern const std::span<const std::uint8_t> built_in_secret_script;

struct typewriter_state {
    std::span<const std::uint8_t> script = built_in_secret_script;
    std::uint16_t pen_x = 0;
    std::uint16_t pen_y = 0;
    std::uint16_t position = 0;
    std::uint8_t finished = 0;
};

extern typewriter_state typewriter;

// The pen at the start of the first line, as the secret part begins.
void start_typewriter();
void type_secret_char();

}  // namespace text
