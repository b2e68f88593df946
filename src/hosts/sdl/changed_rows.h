// Which intro rows a frame changes on screen: those whose pixels differ from the ones shown, and
// those that show a colour whose DAC entry changed. A text fade moves a handful of colours that most
// rows do not show, and those rows are left as they are on screen. The colours a row shows are
// found again only after its pixels change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout.h"

namespace hw::sdl {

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

}  // namespace hw::sdl
