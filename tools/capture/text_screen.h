// Text mode's screen as the capture shows it: the console's bytes on 80x25 cells of the text face,
// light grey on black (the attribute DOS prints with), laid out as DOS writes them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "capture/text_face.h"

namespace capture {

inline constexpr int text_columns = 80, text_rows = 25;
inline constexpr int text_screen_width = text_columns * text_cell_width;
inline constexpr int text_screen_height = text_rows * text_cell_height;

// The screen after a mode switch to text mode (which clears it and puts the cursor top left) and
// then `console`: text_screen_width x text_screen_height pixels, 0x00RRGGBB.
std::vector<std::uint32_t> text_screen(std::string_view console);

}  // namespace capture
