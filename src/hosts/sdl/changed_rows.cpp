/*
 * Works out which rows need redrawing after pixels or colours change. Comparing two palettes
 * yields a bit set of moved colours, a row's cached set of shown colours is tested against such a
 * set, and marked rows are merged into runs. The cache holds only if a row is forgotten whenever
 * its pixels change.
 */
#include "changed_rows.h"

#include <cstddef>

namespace hw::sdl {

colour_set colours_between(const std::array<std::uint8_t, layout::palette_bytes>& before,
                           const std::array<std::uint8_t, layout::palette_bytes>& after) {
    colour_set moved{};
    for (std::size_t i = 0; i < 256; ++i) {
        if (before[3 * i] != after[3 * i] || before[3 * i + 1] != after[3 * i + 1] || before[3 * i + 2] != after[3 * i + 2]) {
            // Colour 130 is bit 2 of word 2.
            moved[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    return moved;
}

bool row_colours::shows_any(const std::uint8_t* screen, int row, const colour_set& colours) {
    const auto r = static_cast<std::size_t>(row);
    if (!known_[r]) {
        // Four sets, one for each quarter of the row, so that the bits are set in four chains
        // rather than one.
        colour_set part[4]{};
        const std::uint8_t* in = screen + r * layout::screen_width;
        // Four pixels a step: the width must be a multiple of four, or the last step would read
        // past the row.
        for (int x = 0; x < layout::screen_width; x += 4) {
            for (int k = 0; k < 4; ++k) part[k][in[x + k] / 64] |= std::uint64_t{1} << (in[x + k] % 64);
        }
        for (std::size_t w = 0; w < 4; ++w) shown_[r][w] = part[0][w] | part[1][w] | part[2][w] | part[3][w];
        known_[r] = true;
    }
    return ((shown_[r][0] & colours[0]) | (shown_[r][1] & colours[1]) | (shown_[r][2] & colours[2]) |
            (shown_[r][3] & colours[3])) != 0;
}

void runs_of(const std::array<bool, layout::screen_height>& changed, std::vector<row_span>& out) {
    out.clear();
    for (int row = 0; row < layout::screen_height; ++row) {
        if (!changed[static_cast<std::size_t>(row)]) continue;
        // Rows 3, 4 and 7 marked give [3, 5) and [7, 8): row 4 meets the last run's end, row 7
        // does not.
        if (!out.empty() && out.back().end == row) {
            ++out.back().end;
        } else {
            out.push_back({row, row + 1});
        }
    }
}

}  // namespace hw::sdl
