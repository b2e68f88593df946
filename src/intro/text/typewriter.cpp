#include "text/typewriter.h"

#include "display/screen.h"
#include "hardware/hardware.h"
#include "layout.h"
#include "text/glyph_tables.h"

namespace text {

typewriter_state typewriter;

namespace {

constexpr std::uint16_t line_start_x = 80;
constexpr std::uint16_t line_height = 10;
constexpr std::uint16_t cell_advance = 8;
constexpr std::uint8_t new_line = 1;
constexpr std::uint8_t end = 4;

}  // namespace

void type_secret_char() {
    if (typewriter.finished == 1) return;
    const std::uint8_t b = typewriter.script[typewriter.position];
    if (b == new_line) {
        typewriter.pen_y = static_cast<std::uint16_t>(typewriter.pen_y + line_height);
        typewriter.pen_x = line_start_x;
        ++typewriter.position;
        return;
    }
    if (b == end) typewriter.finished = 1;
    draw_secret_glyph(b);
    typewriter.pen_x = static_cast<std::uint16_t>(typewriter.pen_x + cell_advance);
    ++typewriter.position;
}

void draw_secret_glyph(std::uint8_t character) {
    // The terminator takes part in the comparison, so byte 0 finds it and draws cell 47.
    std::size_t i = 0;
    for (;; ++i) {
        if (secret_character_set[i] == character) break;
        if (secret_character_set[i] == 0) return;
    }
    const std::uint8_t* sheet = display::display.font_sheet;
    auto source = static_cast<std::uint16_t>(secret_cell_top[i] * layout::screen_width + secret_cell_left[i]);
    auto destination = static_cast<std::uint16_t>(typewriter.pen_y * layout::screen_width + typewriter.pen_x);
    for (std::uint16_t row = 0; row < secret_cell_height; ++row) {
        for (std::uint16_t col = 0; col < secret_cell_width; ++col) {
            const std::uint8_t ink = sheet[static_cast<std::uint16_t>(source + col)];
            if (ink != secret_transparent) hw::screen_write(static_cast<std::uint16_t>(destination + col), ink);
        }
        source = static_cast<std::uint16_t>(source + layout::screen_width);
        destination = static_cast<std::uint16_t>(destination + layout::screen_width);
    }
}

}  // namespace text
