/*
 * Finds the rows to redraw by comparing a frame with the copy kept from the one before. update()
 * stores the rows whose pixels differ and drops their cached colour sets, then looks for rows that
 * show a colour moved in the DAC, and last joins the marked rows into spans. The colour test reads
 * the stored screen, so the new pixels must be in it by then.
 */
#include "common/picture/changed_rows.h"

#include <cstddef>
#include <cstring>

namespace hosts::picture {

colour_set colours_between(const std::array<std::uint8_t, layout::palette_bytes>& before,
                           const std::array<std::uint8_t, layout::palette_bytes>& after) {
    colour_set moved{};
    for (std::size_t i = 0; i < 256; ++i) {
        if (before[3 * i] != after[3 * i] || before[3 * i + 1] != after[3 * i + 1] || before[3 * i + 2] != after[3 * i + 2]) {
            // Colour 70 is bit 6 of word 1.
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
        // Rows 3, 4 and 7 marked give {3, 5} and {7, 8}: a row equal to the last run's open end
        // extends it.
        if (!out.empty() && out.back().end == row) {
            ++out.back().end;
        } else {
            out.push_back({row, row + 1});
        }
    }
}

bool changed_rows::update(const std::uint8_t* screen, std::uint64_t screen_generation, const dac_bytes& dac,
                          std::uint64_t dac_generation, bool whole) {
    constexpr int columns = layout::screen_width, rows = layout::screen_height;
    const bool screen_moved = whole || screen_generation != screen_generation_;
    const bool dac_moved = whole || dac_generation != dac_generation_;
    screen_generation_ = screen_generation;
    dac_generation_ = dac_generation;
    spans_.clear();
    // A generation that moved over identical bytes leaves this false, so rewriting the same
    // palette redraws nothing.
    colours_changed_ = dac_moved && dac != dac_;
    if (!screen_moved && !colours_changed_) return false;

    std::array<bool, rows> changed{};
    if (screen_moved) {
        for (int row = 0; row < rows; ++row) {
            const std::size_t at = static_cast<std::size_t>(row) * columns;
            if (std::memcmp(screen + at, &screen_[at], columns) != 0) {
                std::memcpy(&screen_[at], screen + at, columns);
                row_colours_.forget(row);
                changed[static_cast<std::size_t>(row)] = true;
            }
        }
    }
    // The comparison above has run for a whole frame too, which keeps the stored pixels and colour
    // sets right for the next frame.
    if (whole) {
        changed.fill(true);
    } else if (colours_changed_) {
        // Needs the old DAC, so dac_ is replaced only after this.
        const colour_set moved = colours_between(dac_, dac);
        for (int row = 0; row < rows; ++row) {
            bool& c = changed[static_cast<std::size_t>(row)];
            // A row already marked is not scanned; its colour set stays unknown until a later DAC
            // change asks for it.
            c = c || row_colours_.shows_any(screen_.data(), row, moved);
        }
    }
    if (colours_changed_) dac_ = dac;
    runs_of(changed, spans_);
    return !spans_.empty();
}

}  // namespace hosts::picture
