// The secret part's shaded band: the left end of every row shifted by 16, its right edge a sine
// wave travelling up the screen. Drawn once in full, then moved by two pixel writes per row.
#pragma once

#include <array>
#include <cstdint>

#include "layout.h"

namespace effects {

inline constexpr std::size_t sine_entries = 1000;
inline constexpr std::size_t band_rows = layout::screen_height;

// 75 + trunc(75 sin(2 pi i / 1000)), limited to 1..149.
extern const std::array<std::uint16_t, sine_entries> sine_table;

struct band_state {
    std::array<std::uint16_t, band_rows> phase{};
    std::uint16_t row_count = 0;
};

extern band_state band;

std::uint16_t edge_column(std::uint16_t phase);

void init_band_phases();
void draw_band();
// The band drawn in full and every row set moving: the secret part's first frame.
void start_band();
void step_band();

}  // namespace effects
