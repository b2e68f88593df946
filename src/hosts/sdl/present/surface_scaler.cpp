// Our own scaler, straight into the window's frame buffer (X11 shared memory under
// SDL_HINT_FRAMEBUFFER_ACCELERATION "0"): the way left when neither a GPU nor the X server scales.
// It draws the sharp picture's lines (sharp_lines.h) at the placement's size.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "sdl/present/back_end.h"
#include "common/picture/sharp_lines.h"
#include "sdl/present/x11_window.h"
#include "vga.h"

namespace hosts::sdl {

namespace {

using namespace picture;

class surface_scaler final : public back_end {
public:
    ~surface_scaler() override {
        if (staging_ != nullptr) SDL_FreeSurface(staging_);
    }

    bool open(SDL_Window* window) override {
        window_ = window;
        // Must be set before the first frame buffer is made: otherwise SDL builds it on a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int width = 0, height = 0;
        return resize(width, height);
    }

    // The frame buffer is remade by SDL after a resize; it is asked for again on every redraw.
    bool resize(int& width, int& height) override {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) return false;
        // Drawn only where the window is: the frame buffer has SDL's size, which may be larger.
        width = surface_->w;
        height = surface_->h;
        x11_window_size(window_, width, height);
        width = std::min(width, surface_->w);
        height = std::min(height, surface_->h);
        if (surface_->format->BytesPerPixel == 4) {
            if (staging_ != nullptr) SDL_FreeSurface(staging_);
            staging_ = nullptr;
        } else if (staging_ == nullptr || staging_->w != surface_->w || staging_->h != surface_->h) {
            if (staging_ != nullptr) SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (staging_ == nullptr) return false;
        }
        return true;
    }

    void show(const frame& f, present_timing& timing) override {
        if (surface_ == nullptr) return;
        const view_rect& v = f.place.view;
        if (v.w != view_.w || v.h != view_.h || v.x != view_.x || v.y != view_.y || f.place.linear != linear_ ||
            lines_.width() == 0) {
            view_ = v;
            linear_ = f.place.linear;
            lines_.set_size(view_.w, view_.h, linear_);
        }
        SDL_Surface* target = staging_ != nullptr ? staging_ : surface_;
        const auto start = std::chrono::steady_clock::now();
        if (f.colours_changed) {
            for (std::size_t i = 0; i < 256; ++i) {
                colours_[i] = SDL_MapRGB(target->format, hw::expand_component(f.dac[3 * i]),
                                         hw::expand_component(f.dac[3 * i + 1]), hw::expand_component(f.dac[3 * i + 2]));
            }
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        if (f.whole) std::memset(target->pixels, 0, static_cast<std::size_t>(target->pitch) * static_cast<std::size_t>(target->h));
        auto* base = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(view_.x) * 4 +
                     static_cast<std::ptrdiff_t>(view_.y) * target->pitch;
        changed_.clear();
        for (const row_span& s : f.spans) {
            const tap_span lines = lines_.draw(f.screen.data(), colours_.data(), s.first, s.end, base, target->pitch);
            if (lines.end > lines.first) changed_.push_back({view_.x, view_.y + lines.first, view_.w, lines.end - lines.first});
        }
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        if (staging_ != nullptr) {
            if (f.whole) {
                SDL_Rect area{0, 0, surface_->w, surface_->h};
                SDL_BlitSurface(staging_, &area, surface_, &area);
            } else {
                for (SDL_Rect area : changed_) SDL_BlitSurface(staging_, &area, surface_, &area);
            }
        }
        if (f.whole) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
        }
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return "surface"; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's frame buffer, owned by SDL
    SDL_Surface* staging_ = nullptr;  // 32-bit stand-in when the frame buffer has another depth
    std::array<std::uint32_t, 256> colours_{};  // the DAC in the frame buffer's pixel format
    // The placement last drawn and the picture's lines at its size.
    view_rect view_{0, 0, 0, 0};
    bool linear_ = false;
    picture::sharp_lines lines_;
    // The window's lines drawn this frame, a rectangle for each run of changed rows.
    std::vector<SDL_Rect> changed_;
};

}  // namespace

std::unique_ptr<back_end> make_surface_scaler() { return std::make_unique<surface_scaler>(); }

}  // namespace hosts::sdl
