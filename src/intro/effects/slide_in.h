// The first reveal of the background: the lower part hidden under one flat colour, then a strip of
// the picture sliding in from the right edge.
#pragma once

#include <cstdint>

namespace effects {

struct slide_state {
    std::uint16_t column = 0;
    std::uint16_t strip_width = 0;
    std::uint16_t strip_height = 0;
    std::uint16_t growth_counter = 0;
};

extern slide_state slide;

void fill_lower_screen();
void slide_in_background();

}  // namespace effects
