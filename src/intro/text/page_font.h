// The page font's blitter: one glyph cut from the font sheet into the text layer at the page pen.
#pragma once

#include <cstdint>

namespace text {

struct page_pen_state {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t proportional = 1;
    std::uint16_t glyph_width = 0;
};

extern page_pen_state page_pen;

void draw_glyph(std::uint8_t character);

}  // namespace text
