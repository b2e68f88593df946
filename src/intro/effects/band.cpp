/*
 * Shades the left end of every row and keeps its right edge moving. Each row has its own phase
 * into the sine table; draw_band fills up to that edge, after which step_band touches only the
 * pixels beside it. row_count stays 0 until start_band, so stepping earlier does nothing.
 */
#include "effects/band.h"

#include "display/screen.h"
#include "display/text_layer.h"
#include "hardware/hardware.h"
#include "layout.h"

namespace effects {

band_state band;

namespace {

constexpr std::uint16_t row_offset(std::uint16_t row) { return static_cast<std::uint16_t>(row * layout::screen_width); }

// A shaded pixel always comes from the background buffer, so shading twice never builds up.
void shade(std::uint16_t offset) {
    hw::screen_write(offset,
                     static_cast<std::uint8_t>(display::display.background[offset] + display::colour_shift));
}

}  // namespace

std::uint16_t edge_column(std::uint16_t phase) { return static_cast<std::uint16_t>(sine_table[phase] / 2); }

void init_band_phases() {
    for (std::uint16_t r = 0; r < band_rows; ++r) band.phase[r] = static_cast<std::uint16_t>(2 * r);
}

void draw_band() {
    for (std::uint16_t r = 0; r < band_rows; ++r) {
        const std::uint16_t edge = edge_column(band.phase[r]);
        for (std::uint16_t c = 0; c <= edge; ++c) shade(static_cast<std::uint16_t>(row_offset(r) + c));
    }
}

void start_band() {
    draw_band();
    band.row_count = band_rows;
}

void step_band() {
    for (std::uint16_t r = 0; r < band.row_count; ++r) {
        const std::uint16_t row = row_offset(r);
        // Two writes suffice because the edge moves by at most one column a step. When it goes
        // from 37 to 36, column 37 stays shaded for this step and is restored by the next one.
        const std::uint16_t restore = static_cast<std::uint16_t>(row + edge_column(band.phase[r]) + 1);
        hw::screen_write(restore, display::display.background[restore]);
        band.phase[r] = static_cast<std::uint16_t>(band.phase[r] + 1);
        if (band.phase[r] == sine_entries) band.phase[r] = 0;
        shade(static_cast<std::uint16_t>(row + edge_column(band.phase[r])));
    }
}

}  // namespace effects
