#include "presenter.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "gpu_probe.h"
#include "vga.h"

namespace hw::sdl {

presenter::~presenter() { close(); }

bool presenter::open(const char* title, int width, int height, bool fullscreen) {
    if (window_ != nullptr) return true;
    if (!open_back_end(title, width, height)) {
        close();
        return false;
    }
    back_end_name_ = back_end_->name();
    // All ones stands for nothing shown yet, so the first present looks at the screen and the DAC
    // even if their counters are still zero.
    shown_screen_generation_ = ~std::uint64_t{0};
    shown_dac_generation_ = ~std::uint64_t{0};
    redraw_ = true;
    // toggle_fullscreen flips this flag, so it has to start from windowed for the call below to
    // mean full screen.
    fullscreen_ = false;
    if (fullscreen) toggle_fullscreen();
    tell_of_look();
    return true;
}

// The GPU renderer draws with GL, which wants a window made for it; the others a plain one. A
// window that is not taken is closed again.
bool presenter::try_back_end(std::unique_ptr<back_end> candidate, bool needs_gl, const char* title, int width, int height) {
    if (candidate == nullptr) return false;
    const Uint32 gl_flag = needs_gl ? SDL_WINDOW_OPENGL : 0;
    // SDL fixes the OpenGL flag when a window is made, so a window of the wrong kind is replaced,
    // while one that fits is kept for the next candidate.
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
    // A refusal destroys the candidate on return but leaves window_ in place: the next candidate
    // may use it, and open() closes it when none does.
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
    // Left to choose: the GPU renderer only where the display has a GPU (display_has_gpu), which a
    // plain window is asked. Without one, a server that shares the program's memory costs the machine
    // least in all (program and server) with our own scaler; one elsewhere costs less with RENDER,
    // which sends it a fifth of the bytes.
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, columns, columns * 3 / 4);
    if (display_has_gpu(window_) && try_back_end(make_gpu_renderer(), true, title, width, height)) return true;
    if (display_shares_memory(window_) && try_back_end(make_surface_scaler(), false, title, width, height)) return true;
    if (try_back_end(make_xrender_scaler(), false, title, width, height)) return true;
    return try_back_end(make_surface_scaler(), false, title, width, height);
}

void presenter::set_scale(scale_mode mode) {
    scale_ = mode;
    redraw_ = true;
}

void presenter::set_look(picture_look look) {
    look_ = look;
    redraw_ = true;
    // Leaving the CRT look arms the message again, so each new request for it that cannot be met
    // is told once.
    if (look != picture_look::crt) look_told_ = false;
    tell_of_look();
}

picture_look presenter::shown_look() const {
    return back_end_ != nullptr && back_end_->draws_crt() ? look_ : picture_look::plain;
}

void presenter::tell_of_look() {
    if (back_end_ == nullptr || look_ != picture_look::crt || back_end_->draws_crt() || look_told_) return;
    look_told_ = true;
    std::fprintf(stderr, "tarvelox: the CRT look needs the GPU renderer; %s shows the sharp picture\n",
                 back_end_->name().c_str());
}

void presenter::set_title(const char* title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

void presenter::close() {
    // The back end was opened on this window, so it goes first, while the window still exists.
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
    // The counters are a cheap first test: when neither moved and no redraw is due, no bytes are
    // compared.
    const bool screen_moved = vga.screen_generation != shown_screen_generation_;
    const bool dac_moved = vga.dac_generation != shown_dac_generation_;
    if (!screen_moved && !dac_moved && !redraw_) return false;
    shown_screen_generation_ = vga.screen_generation;
    shown_dac_generation_ = vga.dac_generation;

    // Writes that leave the same values change nothing on screen: find what really moved.
    const bool palette_changed = dac_moved && vga.dac != shown_dac_;
    std::array<bool, rows> changed{};
    if (screen_moved) {
        for (int row = 0; row < rows; ++row) {
            const std::size_t at = static_cast<std::size_t>(row) * columns;
            // Copying the row makes it the new reference, and its remembered colours are dropped
            // because they were found from the old pixels.
            if (std::memcmp(&vga.screen[at], &shown_screen_[at], columns) != 0) {
                std::memcpy(&shown_screen_[at], &vga.screen[at], columns);
                row_colours_.forget(row);
                changed[static_cast<std::size_t>(row)] = true;
            }
        }
    }
    if (redraw_) {
        changed.fill(true);
    } else if (palette_changed) {
        // This needs the old DAC, so it comes before shown_dac_ is overwritten, and the new
        // pixels, so it comes after the rows are copied. If only colour 5 moved, just the rows
        // that show colour 5 are added.
        const colour_set moved = colours_between(shown_dac_, vga.dac);
        for (int row = 0; row < rows; ++row) {
            bool& c = changed[static_cast<std::size_t>(row)];
            c = c || row_colours_.shows_any(shown_screen_.data(), row, moved);
        }
    }
    if (palette_changed) {
        shown_dac_ = vga.dac;
        // A change no row shows is drawn with the next one that is.
        colours_unsent_ = true;
    }
    runs_of(changed, spans_);
    // A redraw marks every row, so only a present without one can end here, for instance after a
    // palette change in colours no row uses.
    if (spans_.empty()) return false;

    // Size and placement are worked out only on a redraw, so whatever alters the window's size,
    // the scale or the look must set redraw_ or the old placement stays in use.
    if (redraw_) {
        drawable_ = back_end_->resize(width_, height_);
        // The CRT look is drawn over the sharp scale's letterbox, whatever the scale.
        place_ = place(shown_look() == picture_look::crt ? scale_mode::sharp : scale_, width_, height_);
    }
    if (drawable_) {
        back_end_->show({shown_screen_, shown_dac_, spans_, colours_unsent_ || redraw_, redraw_, width_, height_,
                         place_, shown_look()},
                        timing_);
        colours_unsent_ = true;
    }
    redraw_ = false;
    ++timing_.frames;
    return true;
}

}  // namespace hw::sdl
