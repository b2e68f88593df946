/*
 * Copies one glyph at a time from the font sheet into the text layer, at the position and spacing
 * held in the shared page_pen, which each drawn glyph moves right for the next.
 */
#include "text/page_font.h"

#include "display/screen.h"
#include "glyph_cells.h"
#include "layout.h"

namespace text {

page_pen_state page_pen;

namespace {

constexpr std::uint16_t fixed_advance = 10;

}  // namespace

void draw_glyph(std::uint8_t character) {
    // Unlike the secret font's search, the terminator ends this one before it is compared.
    std::size_t i = 0;
    while (layout::page_character_set[i] != 0 && layout::page_character_set[i] != character) ++i;
    // A character outside the set draws nothing and leaves the pen where it was.
    if (layout::page_character_set[i] == 0) return;

    const std::uint8_t* sheet = display::display.font_sheet;
    std::uint8_t* layer = display::display.text_layer;
    // Offsets are 16-bit, as within a segment.
    auto source =
        static_cast<std::uint16_t>(layout::page_glyph_top[i] * layout::screen_width + layout::page_glyph_left[i]);
    // The right column is inclusive: 'A' spans columns 1 to 8, so it is 8 wide and moves a
    // proportional pen by 9, one blank column included.
    page_pen.glyph_width = static_cast<std::uint16_t>(layout::page_glyph_right[i] - layout::page_glyph_left[i] + 1);
    // Taken before the pen moves on.
    auto destination = static_cast<std::uint16_t>(page_pen.y * layout::screen_width + page_pen.x);

    page_pen.x = static_cast<std::uint16_t>(
        page_pen.x + (page_pen.proportional == 1 ? page_pen.glyph_width + 1 : fixed_advance));

    for (std::uint16_t row = 0; row < layout::page_glyph_rows; ++row) {
        for (std::uint16_t col = 0; col < page_pen.glyph_width; ++col) {
            const std::uint8_t ink = sheet[static_cast<std::uint16_t>(source + col)];
            if (ink != 0) layer[static_cast<std::uint16_t>(destination + col)] = ink;
        }
        source = static_cast<std::uint16_t>(source + layout::screen_width);
        destination = static_cast<std::uint16_t>(destination + layout::screen_width);
    }
}

}  // namespace text
