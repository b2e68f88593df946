#include "presenter.h"

#include <cstring>
#include <string_view>

#include "gpu_probe.h"
#include "vga.h"

namespace hw::sdl {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;
// 320x200 shown at 4:3: the picture is as wide as 320 and as tall as 240 square pixels.
constexpr int aspect_width = 4;
constexpr int aspect_height = 3;

}  // namespace

presenter::~presenter() { close(); }

view_rect presenter::letterbox(int width, int height) {
    view_rect r{0, 0, width, height};
    if (width * aspect_height > height * aspect_width) {
        r.w = height * aspect_width / aspect_height;
    } else {
        r.h = width * aspect_height / aspect_width;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

bool presenter::open(const char* title, int width, int height, bool fullscreen) {
    if (window_ != nullptr) return true;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, columns, columns * aspect_height / aspect_width);
    if (!open_back_end()) {
        close();
        return false;
    }
    path_ = back_end_->name();
    shown_screen_generation_ = ~std::uint64_t{0};
    shown_dac_generation_ = ~std::uint64_t{0};
    redraw_ = true;
    fullscreen_ = false;
    if (fullscreen) toggle_fullscreen();
    return true;
}

bool presenter::open_back_end() {
    const char* wanted = SDL_getenv(back_end_setting);
    const std::string_view name = wanted != nullptr ? wanted : "";
    if (!name.empty()) {
        if (name == "gpu") {
            back_end_ = make_gpu_renderer();
        } else if (name == "xrender") {
            back_end_ = make_xrender_scaler();
        } else if (name == "surface") {
            back_end_ = make_surface_scaler();
        } else {
            SDL_SetError("%s is \"%s\": it takes gpu, xrender or surface", back_end_setting, wanted);
            return false;
        }
        if (back_end_ == nullptr || !back_end_->open(window_)) {
            back_end_.reset();
            SDL_SetError("%s=%s cannot draw in this window", back_end_setting, wanted);
            return false;
        }
        return true;
    }
    // Left to choose: the GPU renderer only where the display has a GPU (display_has_gpu).
    if (display_has_gpu(window_)) {
        back_end_ = make_gpu_renderer();
        if (back_end_->open(window_)) return true;
    }
    back_end_ = make_xrender_scaler();
    if (back_end_ != nullptr && back_end_->open(window_)) return true;
    back_end_ = make_surface_scaler();
    if (back_end_->open(window_)) return true;
    back_end_.reset();
    return false;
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
    const bool screen_moved = vga.screen_generation != shown_screen_generation_;
    const bool dac_moved = vga.dac_generation != shown_dac_generation_;
    if (!screen_moved && !dac_moved && !redraw_) return false;
    shown_screen_generation_ = vga.screen_generation;
    shown_dac_generation_ = vga.dac_generation;

    // Writes that leave the same values change nothing on screen: find what really moved.
    const bool palette_changed = dac_moved && vga.dac != shown_dac_;
    int first = rows, end = 0;
    if (screen_moved) {
        for (int row = 0; row < rows; ++row) {
            const std::size_t at = static_cast<std::size_t>(row) * columns;
            if (std::memcmp(&vga.screen[at], &shown_screen_[at], columns) != 0) {
                if (first == rows) first = row;
                end = row + 1;
            }
        }
    }
    if (palette_changed || redraw_) {
        first = 0;
        end = rows;
    }
    if (first >= end) return false;
    std::memcpy(&shown_screen_[static_cast<std::size_t>(first) * columns],
                &vga.screen[static_cast<std::size_t>(first) * columns],
                static_cast<std::size_t>(end - first) * columns);
    if (palette_changed) shown_dac_ = vga.dac;

    if (redraw_) {
        drawable_ = back_end_->resize(width_, height_);
        view_ = letterbox(width_, height_);
    }
    if (drawable_) {
        back_end_->show({shown_screen_, shown_dac_, first, end, palette_changed || redraw_, redraw_, width_, height_, view_},
                        timing_);
    }
    redraw_ = false;
    ++timing_.frames;
    return true;
}

}  // namespace hw::sdl
