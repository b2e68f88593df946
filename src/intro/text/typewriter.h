// The secret part's typewriter: one byte of the secret script per frame, in the 9 x 10 secret font,
// straight onto the screen.
#pragma once

#include <cstdint>
#include <span>

namespace text {

extern const std::span<const std::uint8_t> built_in_secret_script;

struct typewriter_state {
    std::span<const std::uint8_t> script = built_in_secret_script;
    std::uint16_t pen_x = 0;
    std::uint16_t pen_y = 0;
    std::uint16_t position = 0;
    std::uint8_t finished = 0;
};

extern typewriter_state typewriter;

void type_secret_char();
void draw_secret_glyph(std::uint8_t character);

}  // namespace text
