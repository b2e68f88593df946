/*
 * Scales the indexed picture to the canvas's size. set_size prepares the taps for both directions
 * and the pixel buffer; draw then widens the intro rows and blends them into the device lines that
 * show them. A draw needs an active size set before it.
 */
#include "page_scaler.h"

#include <algorithm>
#include <cstring>

#include "layout.h"
#include "pixel_blend.h"
#include "row_scaler.h"

namespace hw::web {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

}  // namespace

bool page_scaler::set_size(int width, int height) {
    if (width < columns || height < rows) width = height = 0;
    // Sizes too small have become 0 x 0 by now, so going from one to another is no change.
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    if (!active()) {
        pixels_.reset();
        return true;
    }
    // Linear wherever a factor is not whole; where both are, the taps are nearest neighbour anyway.
    const bool linear = width % columns != 0 || height % rows != 0;
    // 960 x 600 has whole factors of 3; at 1000 x 600, 1000 % 320 leaves 40, which makes both
    // directions linear.
    rows_.set_columns(sdl::taps(columns, width, linear));
    lines_ = sdl::taps(rows, height, linear);
    pixels_.reset(new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
    return true;
}

sdl::tap_span page_scaler::draw(const std::uint8_t* screen, const colour_table& colours, int first_row, int end_row) {
    const sdl::tap_span lines = sdl::showing(lines_, first_row, end_row);
    rows_.begin(screen, colours.data());
    const auto pixels = static_cast<std::size_t>(width_);
    for (int line = lines.first; line < lines.end; ++line) {
        const sdl::tap t = lines_[static_cast<std::size_t>(line)];
        std::uint32_t* out = pixels_.get() + static_cast<std::size_t>(line) * pixels;
        // A weight of 0 needs one row only, so the row after it is not asked for.
        if (t.weight != 0) {
            sdl::blend_line(out, rows_.row(t.from), rows_.row(t.from + 1), pixels, t.weight);
        } else {
            std::memcpy(out, rows_.row(t.from), 4 * pixels);
        }
    }
    return lines;
}

}  // namespace hw::web
