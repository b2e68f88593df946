/*
 * Draws one cell of the secret font from the font sheet straight to the screen at the typewriter's
 * pen, which it reads but does not move.
 */
#include "text/secret_font.h"

#include "display/screen.h"
#include "glyph_cells.h"
#include "hardware/hardware.h"
#include "layout.h"
#include "text/typewriter.h"

namespace text {

void draw_secret_glyph(std::uint8_t character) {
    // The terminator takes part in the comparison, so byte 0 finds it and draws cell 47.
    std::size_t i = 0;
    for (;; ++i) {
        if (layout::secret_character_set[i] == character) break;
        // Reached only when the terminator did not match either: the character is not in the set,
        // as with end code 4, and nothing is drawn.
        if (layout::secret_character_set[i] == 0) return;
    }
    const std::uint8_t* sheet = display::display.font_sheet;
    // Cell 25, 'Z', opens the sheet's second row of cells: 96 * 320 + 11 = 30731.
    auto source =
        static_cast<std::uint16_t>(layout::secret_cell_top[i] * layout::screen_width + layout::secret_cell_left[i]);
    auto destination = static_cast<std::uint16_t>(typewriter.pen_y * layout::screen_width + typewriter.pen_x);
    for (std::uint16_t row = 0; row < layout::secret_cell_height; ++row) {
        for (std::uint16_t col = 0; col < layout::secret_cell_width; ++col) {
            const std::uint8_t ink = sheet[static_cast<std::uint16_t>(source + col)];
            if (ink != layout::secret_transparent) hw::screen_write(static_cast<std::uint16_t>(destination + col), ink);
        }
        source = static_cast<std::uint16_t>(source + layout::screen_width);
        destination = static_cast<std::uint16_t>(destination + layout::screen_width);
    }
}

}  // namespace text
