// The window that shows mode 0x13: screen memory through the DAC, at the 4:3 aspect of the original
// display (each pixel 1.2 times as tall as wide), letterboxed, resizable, full screen on request,
// scaled sharply by default (picture/scaling.h has the three scales), optionally with the CRT look. It
// presents only when the picture or the palette changed, or the window asks for a redraw, and hands
// the rows that changed to one of three back ends (back_end.h):
//   gpu     an OpenGL context draws a 320x200 texture through a shader (nearest, sharp or CRT);
//           free on a real GPU.
//   xrender an X server without a GPU scales the 320x200 picture itself (RENDER): GL would fall
//           back on llvmpipe there, at many times the CPU and memory, and a server on another
//           machine gets a fifth of the bytes our own scaler would send it, for less CPU in all.
//   surface our own scaler writes straight into the window's frame buffer: where the server shares
//           the program's memory (Xvfb, a desktop without a GPU driver) the program and the server
//           together spend less on it than on RENDER.
// Only the GPU renderer draws the CRT look; with the others it is said once and the picture stays
// sharp.
// Left to choose, the presenter takes the GPU renderer where there is a GPU, else our own scaler
// where the server shares memory, else RENDER, else our own scaler; TARVELOX_PRESENTER=gpu, xrender
// or surface in the environment asks for one by name (the GPU renderer then runs on whatever GL
// there is).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl/present/back_end.h"
#include "layout.h"

namespace hosts::sdl {

class presenter {
public:
    static constexpr int default_width = 960;
    static constexpr int default_height = 720;
    // The environment setting that names a back end.
    static constexpr const char* back_end_setting = "TARVELOX_PRESENTER";

    presenter() = default;
    ~presenter();
    presenter(const presenter&) = delete;
    presenter& operator=(const presenter&) = delete;

    // Opens the window at `width` x `height`, then full screen when asked, as Alt+Enter would; false
    // with the reason in SDL_GetError().
    bool open(const char* title, int width = default_width, int height = default_height, bool fullscreen = false);
    // Opens the window on the back end given, whatever the machine offers: how a test watches what
    // the presenter hands a back end.
    bool open_on(std::unique_ptr<back_end> chosen, const char* title, int width = default_width,
                 int height = default_height);
    // How the picture is scaled and looks; may be set before the window opens.
    void set_scale(picture::scale_mode mode);
    void set_look(picture::picture_look look);
    picture::picture_look look() const { return look_; }
    // The look the picture has on screen: the plain one where the back end cannot draw the CRT.
    picture::picture_look shown_look() const;
    void set_title(const char* title);
    void close();
    void hide();

    // Shows the adapter's screen memory and DAC if either changed since the last time, or if a
    // redraw was asked for. True when something was shown.
    bool present_if_changed();
    // The window was exposed or resized: draw it whole at the next present.
    void request_redraw() { redraw_ = true; }
    void toggle_fullscreen();

    const present_timing& timing() const { return timing_; }
    // The picture as last presented: what a screenshot saves.
    const std::array<std::uint8_t, layout::screen_bytes>& shown_screen() const { return changed_.screen(); }
    const std::array<std::uint8_t, layout::palette_bytes>& shown_dac() const { return changed_.dac(); }
    SDL_Window* window() const { return window_; }
    // The back end's name: "gpu (<renderer>)", "xrender" or "surface".
    const std::string& back_end_name() const { return back_end_name_; }

private:
    // The back end the environment names, or the first the machine offers; false with the reason set.
    bool open_back_end(const char* title, int width, int height);
    bool try_back_end(std::unique_ptr<back_end> candidate, bool needs_gl, const char* title, int width, int height);
    // The window is open on a back end: the first frame is drawn whole.
    void opened(bool fullscreen);
    // Says once that the back end cannot draw the CRT look, when it is asked for.
    void tell_of_look();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<back_end> back_end_;
    std::string back_end_name_;
    int width_ = 0, height_ = 0;  // the drawable, as of the last redraw
    picture::scale_mode scale_ = picture::scale_mode::sharp;
    picture::picture_look look_ = picture::picture_look::plain;
    picture::placement place_{};
    bool look_told_ = false;

    // What was last shown, to find what changed; whether the DAC changed since the back end was
    // last handed a frame.
    picture::changed_rows changed_;
    bool redraw_ = true;
    bool drawable_ = false;
    bool colours_unsent_ = false;
    bool fullscreen_ = false;

    present_timing timing_;
};

}  // namespace hosts::sdl
