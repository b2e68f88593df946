// The window that shows mode 0x13: screen memory through the DAC, at the 4:3 aspect of the original
// display (each pixel 1.2 times as tall as wide), sharp nearest-pixel scaling, letterboxed, resizable,
// full screen on request. It presents only when the picture or the palette changed, or the window
// asks for a redraw.
//
// Three ways to put pixels on screen, the first the machine offers:
//   gpu     an accelerated SDL renderer scales a 320x200 texture; scaling is free on a real GPU.
//   xrender an X server without a GPU (Xvfb, remote X) scales the 320x200 picture itself (RENDER,
//           nearest): SDL's renderers would fall back on llvmpipe there, at many times the CPU and
//           memory, and client-side scaling would send eleven times the bytes.
//   surface our own nearest scaler writes straight into the window's frame buffer (X11 shared memory
//           under SDL_HINT_FRAMEBUFFER_ACCELERATION "0").
// Each sends only the rows that changed when the palette did not.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hardware/sdl/xrender_scaler.h"
#include "layout.h"

namespace hw::sdl {

// Where a frame's time goes, summed over all presented frames.
struct present_timing {
    std::uint64_t frames = 0;
    std::uint64_t convert_us = 0;  // DAC lookup and scaling into the frame buffer or texture
    std::uint64_t show_us = 0;     // upload and present
};

class presenter {
public:
    static constexpr int default_width = 960;
    static constexpr int default_height = 720;

    presenter() = default;
    ~presenter();
    presenter(const presenter&) = delete;
    presenter& operator=(const presenter&) = delete;

    // Opens the window; false with the reason in SDL_GetError().
    bool open(const char* title);
    void close();
    bool is_open() const { return window_ != nullptr; }
    void hide();

    // Shows the adapter's screen memory and DAC if either changed since the last time, or if a
    // redraw was asked for. True when something was shown.
    bool present_if_changed();
    // The window was exposed or resized: draw it whole at the next present.
    void request_redraw() { redraw_ = true; }
    void toggle_fullscreen();

    const present_timing& timing() const { return timing_; }
    SDL_Window* window() const { return window_; }
    // "gpu (<renderer>)", "xrender" or "surface".
    const std::string& path() const { return path_; }

private:
    struct rect {
        int x, y, w, h;
    };
    static rect letterbox(int width, int height);
    bool choose_gpu();
    // One row of the last shown screen through the colour table, 320 pixels.
    void convert_line(int row, std::uint32_t* out) const;
    void present_gpu();
    void present_surface(int first_row, int end_row, bool palette_changed);
    bool refresh_surface();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's frame buffer, owned by SDL
    SDL_Surface* staging_ = nullptr;  // 32-bit stand-in when the frame buffer has another depth
    xrender_scaler xrender_;
    int window_width_ = 0, window_height_ = 0;  // as of the last redraw
    std::string path_;

    // What was last shown, to find what changed.
    std::array<std::uint8_t, layout::screen_bytes> shown_screen_{};
    std::array<std::uint8_t, layout::palette_bytes> shown_dac_{};
    std::uint64_t shown_screen_generation_ = ~std::uint64_t{0};
    std::uint64_t shown_dac_generation_ = ~std::uint64_t{0};
    bool redraw_ = true;
    bool fullscreen_ = false;

    std::array<std::uint32_t, 256> colours_{};  // the DAC in the frame buffer's pixel format
    // Surface scaling: the letterbox rectangle and, for each of its columns, the source column.
    rect view_{0, 0, 0, 0};
    std::vector<std::uint16_t> column_of_;
    std::vector<std::uint32_t> scaled_row_;

    present_timing timing_;
};

}  // namespace hw::sdl
