// Which intro rows a frame changes on screen: those whose pixels differ from the ones shown, and
// those that show a colour whose DAC entry changed. The intro rewrites its screen and its palette
// with what they hold already too, and a text fade moves a handful of colours that most rows do not
// show: those rows are left as they are on screen. The colours a row shows are found again only
// after its pixels change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout.h"

namespace hosts::picture {

// Rows [first, end) of the picture.
struct row_span {
    int first, end;
};

// A set of the 256 colours, a bit each.
using colour_set = std::array<std::uint64_t, 4>;

// The colours whose entries differ between two DACs.
colour_set colours_between(const std::array<std::uint8_t, layout::palette_bytes>& before,
                           const std::array<std::uint8_t, layout::palette_bytes>& after);

class row_colours {
public:
    // Row `row`'s pixels changed: what it shows is found again when next asked.
    void forget(int row) { known_[static_cast<std::size_t>(row)] = false; }
    // Whether row `row` of `screen` shows any of `colours`.
    bool shows_any(const std::uint8_t* screen, int row, const colour_set& colours);

private:
    std::array<colour_set, layout::screen_height> shown_{};
    std::array<bool, layout::screen_height> known_{};
};

// The runs of rows marked in `changed`, top to bottom.
void runs_of(const std::array<bool, layout::screen_height>& changed, std::vector<row_span>& out);

// The picture as a host last showed it, and what a new frame changes of it.
class changed_rows {
public:
    using screen_bytes = std::array<std::uint8_t, layout::screen_bytes>;
    using dac_bytes = std::array<std::uint8_t, layout::palette_bytes>;

    // Takes the adapter's screen and DAC as shown and returns whether any row changed: spans() has
    // them. A generation that has not moved since the last frame says its part is as shown, and it
    // is not compared. `whole` takes every row (the drawable is new, or nothing is shown yet).
    bool update(const std::uint8_t* screen, std::uint64_t screen_generation, const dac_bytes& dac,
                std::uint64_t dac_generation, bool whole);

    // The runs of rows the last frame changed, top to bottom.
    const std::vector<row_span>& spans() const { return spans_; }
    // Whether the last frame's DAC differs from the one shown before it.
    bool colours_changed() const { return colours_changed_; }
    const screen_bytes& screen() const { return screen_; }
    const dac_bytes& dac() const { return dac_; }

private:
    screen_bytes screen_{};
    dac_bytes dac_{};
    std::uint64_t screen_generation_ = ~std::uint64_t{0};
    std::uint64_t dac_generation_ = ~std::uint64_t{0};
    row_colours row_colours_;
    std::vector<row_span> spans_;
    bool colours_changed_ = false;
};

}  // namespace hosts::picture
