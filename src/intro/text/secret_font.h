// The secret font's blitter: one 9 x 10 cell cut from the font sheet straight onto the screen at
// the typewriter's pen, colour 22 transparent.
#pragma once

#include <cstdint>

namespace text {

void draw_secret_glyph(std::uint8_t character);

}  // namespace text
