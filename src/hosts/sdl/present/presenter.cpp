#include "sdl/present/presenter.h"

#include <cstdio>
#include <string_view>

#include "sdl/present/gpu_probe.h"
#include "vga.h"

namespace hosts::sdl {

presenter::~presenter() { close(); }

bool presenter::open(const char* title, int width, int height, bool fullscreen) {
    if (window_ != nullptr) return true;
    if (!open_back_end(title, width, height)) {
        close();
        return false;
    }
    opened(fullscreen);
    return true;
}

bool presenter::open_on(std::unique_ptr<back_end> chosen, const char* title, int width, int height) {
    if (window_ != nullptr) return true;
    if (!try_back_end(std::move(chosen), false, title, width, height)) {
        close();
        return false;
    }
    opened(false);
    return true;
}

void presenter::opened(bool fullscreen) {
    back_end_name_ = back_end_->name();
    redraw_ = true;
    fullscreen_ = false;
    if (fullscreen) toggle_fullscreen();
    tell_of_look();
}

// The GPU renderer draws with GL, which wants a window made for it; the others a plain one. A
// window that is not taken is closed again.
bool presenter::try_back_end(std::unique_ptr<back_end> candidate, bool needs_gl, const char* title, int width, int height) {
    if (candidate == nullptr) return false;
    const Uint32 gl_flag = needs_gl ? SDL_WINDOW_OPENGL : 0;
    if (window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) != gl_flag) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (window_ == nullptr) {
        // The GPU renderer draws no depth: a window without a depth buffer lets Mesa's software GL
        // draw the picture's rectangle by its quicker linear path.
        if (needs_gl) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl_flag);
        if (window_ == nullptr) return false;
        SDL_SetWindowMinimumSize(window_, columns, columns * 3 / 4);
    }
    if (!candidate->open(window_)) return false;
    back_end_ = std::move(candidate);
    return true;
}

bool presenter::open_back_end(const char* title, int width, int height) {
    const char* wanted = SDL_getenv(back_end_setting);
    const std::string_view name = wanted != nullptr ? wanted : "";
    if (!name.empty()) {
        bool taken = false;
        if (name == "gpu") {
            taken = try_back_end(make_gpu_renderer(), true, title, width, height);
        } else if (name == "xrender") {
            taken = try_back_end(make_xrender_scaler(), false, title, width, height);
        } else if (name == "surface") {
            taken = try_back_end(make_surface_scaler(), false, title, width, height);
        } else {
            SDL_SetError("%s is \"%s\": it takes gpu, xrender or surface", back_end_setting, wanted);
            return false;
        }
        if (!taken) SDL_SetError("%s=%s cannot draw in this window", back_end_setting, wanted);
        return taken;
    }
    // Left to choose: the GPU renderer only where the display has a GPU. Where that is known without
    // a window, the first window is made for GL: a plain one replaced by another would take the keys
    // pressed into it away with it, and Wine without a window manager waits two seconds for one to
    // be hidden. An X server is asked through a plain window (display_has_gpu). Without a GPU, a
    // server that shares the program's memory costs the machine least in all (program and server)
    // with our own scaler; one elsewhere costs less with RENDER, which sends it a fifth of the bytes.
    if (const std::optional<bool> known = gpu_known_without_a_window()) {
        if (*known && try_back_end(make_gpu_renderer(), true, title, width, height)) return true;
    } else {
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) return false;
        SDL_SetWindowMinimumSize(window_, columns, columns * 3 / 4);
        if (display_has_gpu(window_) && try_back_end(make_gpu_renderer(), true, title, width, height)) return true;
    }
    if (display_shares_memory(window_) && try_back_end(make_surface_scaler(), false, title, width, height)) return true;
    if (try_back_end(make_xrender_scaler(), false, title, width, height)) return true;
    return try_back_end(make_surface_scaler(), false, title, width, height);
}

void presenter::set_scale(picture::scale_mode mode) {
    scale_ = mode;
    redraw_ = true;
}

void presenter::set_look(picture::picture_look look) {
    look_ = look;
    redraw_ = true;
    if (look != picture::picture_look::crt) look_told_ = false;
    tell_of_look();
}

picture::picture_look presenter::shown_look() const {
    return back_end_ != nullptr && back_end_->draws_crt() ? look_ : picture::picture_look::plain;
}

void presenter::tell_of_look() {
    if (back_end_ == nullptr || look_ != picture::picture_look::crt || back_end_->draws_crt() || look_told_) return;
    look_told_ = true;
    std::fprintf(stderr, "tarvelox: the CRT look needs the GPU renderer; %s shows the sharp picture\n",
                 back_end_->name().c_str());
}

void presenter::set_title(const char* title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

void presenter::close() {
    back_end_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void presenter::hide() {
    if (window_ != nullptr) SDL_HideWindow(window_);
}

void presenter::toggle_fullscreen() {
    if (window_ == nullptr) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    redraw_ = true;
}

bool presenter::present_if_changed() {
    if (window_ == nullptr) return false;
    const bool shown = changed_.update(hw::vga.screen.data(), hw::vga.screen_generation, hw::vga.dac, hw::vga.dac_generation, redraw_);
    // A change no row shows is drawn with the next one that is.
    if (changed_.colours_changed()) colours_unsent_ = true;
    if (!shown) return false;

    if (redraw_) {
        drawable_ = back_end_->resize(width_, height_);
        // The CRT look is drawn over the sharp scale's letterbox, whatever the scale.
        const bool crt = shown_look() == picture::picture_look::crt;
        place_ = picture::place(crt ? picture::scale_mode::sharp : scale_, width_, height_);
    }
    if (drawable_) {
        back_end_->show({changed_.screen(), changed_.dac(), changed_.spans(), colours_unsent_ || redraw_, redraw_, width_,
                         height_, place_, shown_look()},
                        timing_);
        colours_unsent_ = false;
    }
    redraw_ = false;
    ++timing_.frames;
    return true;
}

}  // namespace hosts::sdl
