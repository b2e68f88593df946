/*
 * Compares the adapter's screen memory and DAC with copies of what was last shown and puts only
 * the band of rows that differ into the window. open() settles on one output path, and
 * present_if_changed() then drives it: generation counters rule out idle frames, a row-by-row
 * compare finds the band, and the band goes through the colours_ table to the renderer, the X
 * server or the frame buffer. The redraw_ flag overrides the compare and forces all rows, fresh
 * colours and a new look at the window's size. close() puts the handles back to null, so it can
 * run more than once and open() can follow it.
 */
#include "hardware/sdl/presenter.h"

#include <chrono>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hardware/hardware.h"
#include "hardware/sdl/gpu_probe.h"
#include "hardware/vga.h"
#include "layout.h"

namespace hw::sdl {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;
// 320x200 shown at 4:3: the picture is as wide as 320 and as tall as 240 square pixels.
constexpr int aspect_width = 4;
constexpr int aspect_height = 3;

std::uint64_t micros_since(std::chrono::steady_clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

// First destination row that shows source row `row` when `height` rows show all 200.
int first_line_of(int row, int height) { return (row * height + rows - 1) / rows; }

// Copies a scaled line into the frame buffer. Every frame of a fade rewrites the whole window, and
// the frame buffer is not read back: stores that bypass the cache halve the memory traffic, which is
// most of the cost of a frame.
void put_line(std::uint8_t* out, const std::uint32_t* line, std::size_t pixels) {
#if defined(__SSE2__)
    std::size_t i = 0;
    // Streaming stores need a 16-byte aligned address, so single pixels are copied until `out`
    // reaches one. If `out` is not even 4-byte aligned, that never happens and this loop copies
    // the whole line.
    while (i < pixels && (reinterpret_cast<std::uintptr_t>(out + 4 * i) & 15) != 0) {
        std::memcpy(out + 4 * i, line + i, 4);
        ++i;
    }
    for (; i + 4 <= pixels; i += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i)));
    }
    // The last one to three pixels do not fill a 16-byte store.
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
    // Writes columns * factor pixels with no bound of its own: `out` must have room for them, 960
    // at factor 3.
    for (int x = 0; x < columns; ++x) {
        const std::uint32_t c = colours[in[x]];
        for (int k = 0; k < factor; ++k) *out++ = c;
    }
}

using widener = void (*)(const std::uint8_t*, const std::uint32_t*, std::uint32_t*);
// Indexed by factor - 1. The table's length is also the limit present_surface() checks before it
// uses an entry, so a longer table needs no change there.
constexpr widener wideners[] = {widen_line<1>, widen_line<2>, widen_line<3>, widen_line<4>,
                                widen_line<5>, widen_line<6>, widen_line<7>, widen_line<8>};

}  // namespace

presenter::~presenter() { close(); }

// Largest 4:3 rectangle centred in the given area. The ratios are compared by cross-multiplying,
// which avoids fractions: 1920x1080 gives 5760 > 4320, so the height is kept, the width becomes
// 1440 and x is 240. At 960x720 both sides are 2880 and the picture fills the area.
presenter::rect presenter::letterbox(int width, int height) {
    rect r{0, 0, width, height};
    if (width * aspect_height > height * aspect_width) {
        r.w = height * aspect_width / aspect_height;
    } else {
        r.h = width * aspect_height / aspect_width;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

bool presenter::open(const char* title) {
    if (window_ != nullptr) return true;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, default_width,
                               default_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return false;
    // 320x240, the size at which each source column still has one pixel of its own.
    SDL_SetWindowMinimumSize(window_, columns, columns * aspect_height / aspect_width);
    if (!choose_gpu()) {
        if (xrender_.open(window_)) {
            path_ = "xrender";
        } else {
            // Must be set before the first frame buffer is made: otherwise SDL builds it on a renderer.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (!refresh_surface()) {
                // Also destroys the window, so is_open() is false after a failed open.
                close();
                return false;
            }
            path_ = "surface";
        }
    }
    // All ones means nothing has been shown yet: the first present compares the contents
    // themselves instead of relying on the counters.
    shown_screen_generation_ = ~std::uint64_t{0};
    shown_dac_generation_ = ~std::uint64_t{0};
    redraw_ = true;
    fullscreen_ = false;
    return true;
}

// Either sets both renderer_ and texture_ or leaves both null; present_if_changed() takes a
// non-null renderer_ as the sign of this path.
bool presenter::choose_gpu() {
    if (!display_has_gpu(window_)) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) return false;
    SDL_RendererInfo info{};
    // The renderer's own flags are checked as well, and a software one gets no texture. That sends
    // it through the same exit as a failed query or a failed texture.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, columns, rows);
    }
    if (texture_ == nullptr) {
        // The renderer has to go before the window is used another way: SDL does not allow a
        // window surface on a window that has a renderer.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    path_ = std::string("gpu (") + info.name + ")";
    return true;
}

void presenter::close() {
    // The scaler's pictures refer to the window, so they are freed while it still exists. In the
    // same way the texture goes before its renderer, and both before the window.
    xrender_.close();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    staging_ = nullptr;
    // Only forgotten, not freed: it belongs to SDL and goes with the window.
    surface_ = nullptr;
    window_ = nullptr;
}

void presenter::hide() {
    if (window_ != nullptr) SDL_HideWindow(window_);
}

void presenter::toggle_fullscreen() {
    if (window_ == nullptr) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The letterbox changes with the window's size, so the bars and the picture must both be drawn
    // again.
    redraw_ = true;
}

bool presenter::present_if_changed() {
    if (window_ == nullptr) return false;
    const bool screen_moved = vga.screen_generation != shown_screen_generation_;
    const bool dac_moved = vga.dac_generation != shown_dac_generation_;
    if (!screen_moved && !dac_moved && !redraw_) return false;
    // Noted before the contents are compared, so a write that left the same values costs one
    // compare and not one on every later call.
    shown_screen_generation_ = vga.screen_generation;
    shown_dac_generation_ = vga.dac_generation;

    // Writes that leave the same values change nothing on screen: find what really moved.
    const bool palette_changed = dac_moved && vga.dac != shown_dac_;
    // An empty band, with first past end. It grows to span the outermost changed rows: if rows 10
    // and 50 differ it becomes 10 to 51, and the unchanged rows between them are sent too.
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
    // A palette change can recolour any pixel, and a redraw has lost the old picture, so both need
    // all rows.
    if (palette_changed || redraw_) {
        first = 0;
        end = rows;
    }
    if (first >= end) return false;
    // Rows outside the band already match. The copy must come before any conversion, because the
    // converters read shown_screen_ and not the adapter.
    std::memcpy(&shown_screen_[static_cast<std::size_t>(first) * columns],
                &vga.screen[static_cast<std::size_t>(first) * columns],
                static_cast<std::size_t>(end - first) * columns);
    // A redraw makes the table stale too: the frame buffer may have come back in another pixel
    // format.
    const bool colours_stale = palette_changed || redraw_;
    if (palette_changed) shown_dac_ = vga.dac;

    if (renderer_ != nullptr || xrender_.is_open()) {
        if (colours_stale) {
            // Both of these paths take 0xAARRGGBB words. The surface path fills the same table
            // itself, in its target's format.
            for (std::size_t i = 0; i < 256; ++i) colours_[i] = 0xff000000u | dac_rgb(shown_dac_, i);
        }
    }
    if (renderer_ != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        // Only the band is locked; the texture keeps its other rows from earlier frames. The
        // returned pointer is at row `first`, hence row - first below, and the pitch is in bytes.
        SDL_Rect area{0, first, columns, end - first};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &area, &pixels, &pitch) == 0) {
            for (int row = first; row < end; ++row) {
                convert_line(row, reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                                   static_cast<std::ptrdiff_t>(row - first) * pitch));
            }
            SDL_UnlockTexture(texture_);
        }
        timing_.convert_us += micros_since(start);
        present_gpu();
    } else if (xrender_.is_open()) {
        const auto start = std::chrono::steady_clock::now();
        for (int row = first; row < end; ++row) convert_line(row, xrender_.rows() + static_cast<std::ptrdiff_t>(row) * columns);
        timing_.convert_us += micros_since(start);
        const auto shown = std::chrono::steady_clock::now();
        // The size is asked of the server only when the window wants a redraw (mapped, exposed,
        // resized): a round trip a frame would cost more than the frame.
        if (redraw_) {
            // SDL's size is the fallback: window_size() leaves both values as they are if the
            // server does not answer.
            SDL_GetWindowSize(window_, &window_width_, &window_height_);
            xrender_.window_size(window_width_, window_height_);
        }
        const rect v = letterbox(window_width_, window_height_);
        xrender_.show(first, end, redraw_, window_width_, window_height_, v.x, v.y, v.w, v.h);
        timing_.show_us += micros_since(shown);
    } else {
        present_surface(first, end, colours_stale);
    }
    // Cleared only after drawing, because present_surface() reads the flag as well.
    redraw_ = false;
    ++timing_.frames;
    return true;
}

void presenter::convert_line(int row, std::uint32_t* out) const {
    const std::uint8_t* in = &shown_screen_[static_cast<std::size_t>(row) * columns];
    for (int x = 0; x < columns; ++x) out[x] = colours_[in[x]];
}

// Draws the whole texture even for a one-row change, since a renderer's back buffer cannot be
// relied on after a present. The size is asked in output pixels, which on a high-DPI display can
// exceed the window's size.
void presenter::present_gpu() {
    const auto start = std::chrono::steady_clock::now();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const rect v = letterbox(width, height);
    const SDL_Rect target{v.x, v.y, v.w, v.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    timing_.show_us += micros_since(start);
}

// Fetches the current frame buffer and brings what depends on it up to date: the letterbox, the
// column map and the staging surface. Must succeed once before present_surface() can draw.
bool presenter::refresh_surface() {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    const rect v = letterbox(surface_->w, surface_->h);
    if (v.w != view_.w || v.h != view_.h || v.x != view_.x || v.y != view_.y || column_of_.empty()) {
        view_ = v;
        column_of_.resize(static_cast<std::size_t>(view_.w));
        // Rounds down, so the result stays below 320. In a view 800 wide, x = 2 gives 640 / 800 =
        // 0 and x = 3 gives 960 / 800 = 1.
        for (int x = 0; x < view_.w; ++x) column_of_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(x * columns / view_.w);
        scaled_row_.resize(static_cast<std::size_t>(view_.w));
    }
    // The scaler writes 32-bit pixels. A frame buffer of that size is written directly, and a null
    // staging_ tells present_surface() so; any other gets a staging surface of equal size, so that
    // the same coordinates fit both.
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

void presenter::present_surface(int first, int end, bool colours_stale) {
    const bool whole = redraw_;
    // The frame buffer is remade by SDL after a resize; it is asked for again on every redraw.
    if (whole && !refresh_surface()) return;
    if (surface_ == nullptr) return;
    SDL_Surface* target = staging_ != nullptr ? staging_ : surface_;
    const auto start = std::chrono::steady_clock::now();
    if (colours_stale) {
        for (std::size_t i = 0; i < 256; ++i) {
            // Mapped to the target's own format, so that scaled pixels can be copied as plain
            // words. Each DAC entry is three consecutive bytes.
            colours_[i] = SDL_MapRGB(target->format, expand_component(shown_dac_[3 * i]),
                                     expand_component(shown_dac_[3 * i + 1]), expand_component(shown_dac_[3 * i + 2]));
        }
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    // Blanks the bars, and whatever an earlier window size left in them.
    if (whole) std::memset(target->pixels, 0, static_cast<std::size_t>(target->pitch) * static_cast<std::size_t>(target->h));
    const int top = first_line_of(first, view_.h);
    const int bottom = first_line_of(end, view_.h);
    auto* base = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(view_.x) * 4;
    const int factor = view_.w / columns;
    // A view 960 wide gives factor 3 with no remainder and uses widen_line<3>. One of 800 leaves a
    // remainder, and one of 2880 needs factor 9, beyond the table; both go through column_of_.
    const bool whole_factor = factor >= 1 && view_.w % columns == 0 && factor <= static_cast<int>(std::size(wideners));
    for (int row = first; row < end; ++row) {
        const std::uint8_t* in = &shown_screen_[static_cast<std::size_t>(row) * columns];
        if (whole_factor) {
            wideners[factor - 1](in, colours_.data(), scaled_row_.data());
        } else {
            for (std::size_t x = 0; x < scaled_row_.size(); ++x) scaled_row_[x] = colours_[in[column_of_[x]]];
        }
        const int next = first_line_of(row + 1, view_.h);
        // The row is scaled across once and then copied to each line it covers; in a view under
        // 200 lines high some rows cover none.
        for (int line = first_line_of(row, view_.h); line < next; ++line) {
            put_line(base + static_cast<std::ptrdiff_t>(view_.y + line) * target->pitch, scaled_row_.data(), scaled_row_.size());
        }
    }
#if defined(__SSE2__)
    // Streaming stores are weakly ordered: the fence completes them before the frame buffer is
    // handed on for display.
    _mm_sfence();
#endif
    // Must come before the blit, which needs unlocked surfaces.
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    timing_.convert_us += micros_since(start);

    const auto shown = std::chrono::steady_clock::now();
    SDL_Rect changed{view_.x, view_.y + top, view_.w, bottom - top};
    if (staging_ != nullptr) {
        // A copy, because the blit may clip the rectangle it is given as destination and `changed`
        // is still needed below.
        SDL_Rect area = whole ? SDL_Rect{0, 0, surface_->w, surface_->h} : changed;
        SDL_BlitSurface(staging_, &area, surface_, &area);
    }
    // A whole redraw also sends the bars, which lie outside `changed`.
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }
    timing_.show_us += micros_since(shown);
}

}  // namespace hw::sdl
