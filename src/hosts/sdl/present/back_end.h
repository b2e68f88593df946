// A way of putting the 320x200 picture into the window. The presenter's back ends are peers behind
// this interface: the presenter finds what changed and where the picture lies in the window, a back
// end converts and shows it, so each can be chosen, tested and measured alone.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/picture/changed_rows.h"
#include "common/picture/pixel_blend.h"
#include "common/picture/scaling.h"
#include "layout.h"
#include "vga.h"

namespace hosts::sdl {

// The picture's taps, rows and blends, which every host draws alike.
namespace picture = hosts::picture;

// The picture's size in its own pixels, as the presenter and every back end count it.
inline constexpr int columns = layout::screen_width;
inline constexpr int rows = layout::screen_height;

// Where a frame's time goes, summed over all presented frames.
struct present_timing {
    std::uint64_t frames = 0;
    std::uint64_t convert_us = 0;  // DAC lookup and scaling into the frame buffer or texture
    std::uint64_t show_us = 0;     // upload and present
};

// One frame as the presenter hands it over: the screen and DAC as now shown, and what to redo.
struct frame {
    const std::array<std::uint8_t, layout::screen_bytes>& screen;
    const std::array<std::uint8_t, layout::palette_bytes>& dac;
    const std::vector<picture::row_span>& spans;  // the runs of rows that changed on screen, top to bottom
    bool colours_changed;    // the DAC differs from the one the back end last saw
    bool whole;              // the window wants all of it, the black bars too
    int width, height;       // the drawable's size, as the back end reported it
    const picture::placement& place;  // where the picture goes and how it is enlarged (scaling.h)
    picture::picture_look look;       // plain, or the CRT look where the back end can draw it
};

// The frame's DAC as 0xFFRRGGBB into `colours` when it changed, as the GPU renderer's texture and
// the X RENDER pixmap take its pixels.
inline void convert_colours(const frame& f, hw::colour_table& colours) {
    if (!f.colours_changed) return;
    colours = hw::dac_colours(f.dac);
    for (std::uint32_t& c : colours) c |= 0xff000000u;
}

// The frame's row `row` through `colours` into `out`, `columns` pixels.
inline void convert_row(const frame& f, const hw::colour_table& colours, int row, std::uint32_t* __restrict out) {
    const std::uint8_t* __restrict in = &f.screen[static_cast<std::size_t>(row) * columns];
    const std::uint32_t* __restrict table = colours.data();
    for (int x = 0; x < columns; ++x) out[x] = table[in[x]];
}

// The frame's changed rows through its DAC into `pixels` (`columns` a row); `colours` is made anew
// when the DAC changed.
inline void convert_rows(const frame& f, hw::colour_table& colours, std::uint32_t* pixels) {
    convert_colours(f, colours);
    for (const picture::row_span& s : f.spans) {
        for (int row = s.first; row < s.end; ++row) {
            convert_row(f, colours, row, pixels + static_cast<std::ptrdiff_t>(row) * columns);
        }
    }
}

class back_end {
public:
    virtual ~back_end() = default;
    // Prepares to draw into the window; false, holding nothing, when it cannot draw there.
    virtual bool open(SDL_Window* window) = 0;
    // The drawable's size now, asked whenever the window wants a redraw (opened, exposed, resized);
    // false when there is nothing to draw into at the moment.
    virtual bool resize(int& width, int& height) = 0;
    // Shows the frame's changed rows, or all of it with the bars when `whole`. Returns when done.
    virtual void show(const frame& f, present_timing& timing) = 0;
    // "gpu (<renderer>)", "xrender" or "surface".
    virtual std::string name() const = 0;
    // Whether it draws the CRT look; a back end that cannot shows the plain picture instead.
    virtual bool draws_crt() const { return false; }
};

// The three peers. The X server's RENDER path is empty (nullptr) in a build without libXrender.
std::unique_ptr<back_end> make_gpu_renderer();
std::unique_ptr<back_end> make_xrender_scaler();
std::unique_ptr<back_end> make_surface_scaler();

inline std::uint64_t micros_since(std::chrono::steady_clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace hosts::sdl
