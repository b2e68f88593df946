// The sharp picture at the canvas's own size in device pixels, drawn here rather than by the
// browser: Chromium without a GPU composites in software, where scaling a canvas to the page with
// its linear filter costs several milliseconds a frame, while a canvas of the page's own size is
// copied as it is. The picture is the real program's sharp one from the same taps (every intro
// pixel the same size, an edge blended over one device pixel at most), and only the device lines
// that show a changed intro row are drawn anew.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "row_scaler.h"
#include "scaling.h"
#include "vga.h"

namespace hw::web {

class page_scaler {
public:
    // The canvas's size in device pixels; 0 x 0 for none (the page scales the 320x200 frame itself).
    // True when it changed: the next picture is then drawn whole.
    bool set_size(int width, int height);
    bool active() const { return width_ > 0 && height_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws intro rows [first_row, end_row) of `screen` through `colours` (0xAABBGGRR, the canvas's
    // byte order); the device lines they show come back, [first, end).
    sdl::tap_span draw(const std::uint8_t* screen, const colour_table& colours, int first_row, int end_row);

    // The picture, RGBA, width() x height().
    const std::uint8_t* pixels() const { return reinterpret_cast<const std::uint8_t*>(pixels_.get()); }

private:
    int width_ = 0, height_ = 0;
    std::vector<sdl::tap> lines_;
    sdl::row_scaler rows_;
    // Not cleared when made: the first picture after a change of size is drawn whole (and making
    // 2.7 MB of opaque black cost the first frame some milliseconds).
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace hw::web
