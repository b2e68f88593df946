// The lines of the sharp picture at a drawable's own size, drawn from the taps (scaling.h): each line
// one intro row scaled across, or the blend of two where the line lies on their edge. Only the lines
// that show the rows asked for are drawn. The real program's frame buffer and the page's canvas are
// drawn so; the X server's RENDER path draws its 320-pixel lines from the same taps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/picture/row_scaler.h"
#include "common/picture/scaling.h"

namespace hosts::picture {

class sharp_lines {
public:
    // A picture `width` x `height` pixels, blended by coverage where `linear`, else nearest.
    void set_size(int width, int height, bool linear);
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the lines that show intro rows [first_row, end_row) of `screen` through `colours`: line
    // l, width() pixels, at `to` + l * `pitch` bytes, with the stores that bypass the cache
    // (stream_line), fenced before it returns. The lines drawn come back.
    tap_span draw(const std::uint8_t* screen, const std::uint32_t* colours, int first_row, int end_row, void* to,
                  std::ptrdiff_t pitch);

private:
    int width_ = 0, height_ = 0;
    std::vector<tap> lines_;
    row_scaler rows_;
};

}  // namespace hosts::picture
