/*
 * Steps through the secret script, one byte per call, and moves the pen that draw_secret_glyph
 * reads. start_typewriter has to place the pen before the first call.
 */
#include "text/typewriter.h"

#include "text/secret_font.h"

namespace text {

typewriter_state typewriter;

namespace {

constexpr std::uint16_t line_start_x = 80;
constexpr std::uint16_t line_height = 10;
// One less than the 9-pixel cell, so neighbouring cells share a column.
constexpr std::uint16_t cell_advance = 8;

}  // namespace

void start_typewriter() {
    // Only the pen is set; position and finished keep their values.
    typewriter.pen_x = line_start_x;
    typewriter.pen_y = 0;
}

void type_secret_char() {
    if (typewriter.finished == 1) return;
    const std::uint8_t b = typewriter.script[typewriter.position];
    if (b == secret_code::new_line) {
        typewriter.pen_y = static_cast<std::uint16_t>(typewriter.pen_y + line_height);
        typewriter.pen_x = line_start_x;
        ++typewriter.position;
        return;
    }
    // The flag stops the next call, not this one: the end code is still looked up and the pen
    // still moves.
    if (b == secret_code::end) typewriter.finished = 1;
    draw_secret_glyph(b);
    typewriter.pen_x = static_cast<std::uint16_t>(typewriter.pen_x + cell_advance);
    ++typewriter.position;
}

}  // namespace text
