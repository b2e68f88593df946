/*
 * Draws the window lines that show a range of intro rows into the caller's memory. set_size()
 * comes first, as it works out the taps draw() follows; each line is widened directly where that
 * is possible, and otherwise copied or blended from scaled rows.
 */
#include "common/picture/sharp_lines.h"

#include "layout.h"
#include "common/picture/pixel_blend.h"

namespace hosts::picture {

void sharp_lines::set_size(int width, int height, bool linear) {
    width_ = width;
    height_ = height;
    rows_.set_columns(taps(layout::screen_width, width, linear));
    lines_ = taps(layout::screen_height, height, linear);
}

tap_span sharp_lines::draw(const std::uint8_t* screen, const std::uint32_t* colours, int first_row, int end_row,
                           void* to, std::ptrdiff_t pitch) {
    const tap_span lines = showing(lines_, first_row, end_row);
    rows_.begin(screen, colours);
    const auto pixels = static_cast<std::size_t>(width_);
    for (int line = lines.first; line < lines.end; ++line) {
        const tap t = lines_[static_cast<std::size_t>(line)];
        void* out = static_cast<std::uint8_t*>(to) + static_cast<std::ptrdiff_t>(line) * pitch;
        if (rows_.stream_widened(out, t.from, t.weight)) continue;
        const std::uint32_t* row = rows_.row(t.from);
        if (t.weight != 0) {
            // Fetching the second row replaces the cached one further up, so `row` stays valid.
            stream_blended_line(out, row, rows_.row(t.from + 1), pixels, t.weight);
        } else {
            stream_line(out, row, pixels);
        }
    }
    stream_fence();
    return lines;
}

}  // namespace hosts::picture
