// Our own nearest scaler, straight into the window's frame buffer (X11 shared memory under
// SDL_HINT_FRAMEBUFFER_ACCELERATION "0"): the way left when neither a GPU nor the X server scales.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "back_end.h"
#include "x11_window.h"
#include "vga.h"

namespace hw::sdl {

namespace {

constexpr int columns = layout::screen_width;

// Copies a scaled line into the frame buffer. Every frame of a fade rewrites the whole window, and
// the frame buffer is not read back: stores that bypass the cache halve the memory traffic, which is
// most of the cost of a frame.
void put_line(std::uint8_t* out, const std::uint32_t* line, std::size_t pixels) {
#if defined(__SSE2__)
    std::size_t i = 0;
    while (i < pixels && (reinterpret_cast<std::uintptr_t>(out + 4 * i) & 15) != 0) {
        std::memcpy(out + 4 * i, line + i, 4);
        ++i;
    }
    for (; i + 4 <= pixels; i += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i)));
    }
    if (i < pixels) std::memcpy(out + 4 * i, line + i, 4 * (pixels - i));
#else
    std::memcpy(out, line, 4 * pixels);
#endif
}

// One source line through the colour table into `out`, each pixel `factor` times: the window's
// opening size (3x) and the common full-screen widths scale by whole numbers, and there this is
// several times quicker than looking up a source column for every output pixel.
template <int factor>
void widen_line(const std::uint8_t* in, const std::uint32_t* colours, std::uint32_t* out) {
    for (int x = 0; x < columns; ++x) {
        const std::uint32_t c = colours[in[x]];
        for (int k = 0; k < factor; ++k) *out++ = c;
    }
}

using widener = void (*)(const std::uint8_t*, const std::uint32_t*, std::uint32_t*);
constexpr widener wideners[] = {widen_line<1>, widen_line<2>, widen_line<3>, widen_line<4>,
                                widen_line<5>, widen_line<6>, widen_line<7>, widen_line<8>};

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
        const view_rect& v = f.view;
        if (v.w != view_.w || v.h != view_.h || v.x != view_.x || v.y != view_.y || column_of_.empty()) {
            view_ = v;
            column_of_.resize(static_cast<std::size_t>(view_.w));
            for (int x = 0; x < view_.w; ++x) column_of_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(x * columns / view_.w);
            scaled_row_.resize(static_cast<std::size_t>(view_.w));
        }
        SDL_Surface* target = staging_ != nullptr ? staging_ : surface_;
        const auto start = std::chrono::steady_clock::now();
        if (f.colours_changed) {
            for (std::size_t i = 0; i < 256; ++i) {
                colours_[i] = SDL_MapRGB(target->format, expand_component(f.dac[3 * i]),
                                         expand_component(f.dac[3 * i + 1]), expand_component(f.dac[3 * i + 2]));
            }
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        if (f.whole) std::memset(target->pixels, 0, static_cast<std::size_t>(target->pitch) * static_cast<std::size_t>(target->h));
        const int top = first_line_of(f.first_row, view_.h);
        const int bottom = first_line_of(f.end_row, view_.h);
        auto* base = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(view_.x) * 4;
        const int factor = view_.w / columns;
        const bool whole_factor = factor >= 1 && view_.w % columns == 0 && factor <= static_cast<int>(std::size(wideners));
        for (int row = f.first_row; row < f.end_row; ++row) {
            const std::uint8_t* in = &f.screen[static_cast<std::size_t>(row) * columns];
            if (whole_factor) {
                wideners[factor - 1](in, colours_.data(), scaled_row_.data());
            } else {
                for (std::size_t x = 0; x < scaled_row_.size(); ++x) scaled_row_[x] = colours_[in[column_of_[x]]];
            }
            const int next = first_line_of(row + 1, view_.h);
            for (int line = first_line_of(row, view_.h); line < next; ++line) {
                put_line(base + static_cast<std::ptrdiff_t>(view_.y + line) * target->pitch, scaled_row_.data(), scaled_row_.size());
            }
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        SDL_Rect changed{view_.x, view_.y + top, view_.w, bottom - top};
        if (staging_ != nullptr) {
            SDL_Rect area = f.whole ? SDL_Rect{0, 0, surface_->w, surface_->h} : changed;
            SDL_BlitSurface(staging_, &area, surface_, &area);
        }
        if (f.whole) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
        }
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return "surface"; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's frame buffer, owned by SDL
    SDL_Surface* staging_ = nullptr;  // 32-bit stand-in when the frame buffer has another depth
    std::array<std::uint32_t, 256> colours_{};  // the DAC in the frame buffer's pixel format
    // The letterbox rectangle and, for each of its columns, the source column.
    view_rect view_{0, 0, 0, 0};
    std::vector<std::uint16_t> column_of_;
    std::vector<std::uint32_t> scaled_row_;
};

}  // namespace

std::unique_ptr<back_end> make_surface_scaler() { return std::make_unique<surface_scaler>(); }

}  // namespace hw::sdl
