#include "real_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "keyboard.h"
#include "posix/files.h"
#include "key_table.h"
#include "vga.h"
#include "vga_clock.h"

namespace hw::sdl {

std::int64_t real_host::pacing::now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void real_host::pacing::sleep_until(std::int64_t due_us, std::uint64_t) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(due_us)));
}

real_host::real_host(const options& chosen, std::string data_from_bin)
    : chosen_(chosen),
      data_files_(posix::open_file, std::move(data_from_bin),
                  running_executable_folder) {
    audio_.answer(chosen.sound, chosen.rate);
}

real_host::~real_host() {
    audio_.shut_down();
    presenter_.close();
    SDL_Quit();
}

bool real_host::open_display() {
    // Asked for by name: SDL's own choice, headless drivers included.
    if (const char* wanted = SDL_getenv("SDL_VIDEODRIVER"); wanted != nullptr && *wanted != '\0') {
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // Otherwise only drivers that show something: left to itself SDL would settle on its offscreen
    // driver and run the intro unseen. Each driver's refusal is kept to name the cause.
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(name).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reasons += (reasons.empty() ? "" : "; ") + std::string(name) + ": " + SDL_GetError();
    }
    SDL_SetError("%s", reasons.empty() ? "SDL has no video driver that opens windows" : reasons.c_str());
    return false;
}

void real_host::frame_boundary(std::uint64_t frame) {
    if (closing_) {
        keyboard.last_byte = scan_esc;
        return;
    }
    const bool shown = vga.mode == 0x13 && presenter_.present_if_changed();
    pacer_.frame_boundary(frame, shown);
}

bool real_host::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                begin_closing();
                return false;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        begin_closing();
                        return false;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                        presenter_.request_redraw();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = event.type == SDL_KEYDOWN;
                const SDL_Scancode key = event.key.keysym.scancode;
                if (key == SDL_SCANCODE_RETURN && (down ? (event.key.keysym.mod & KMOD_ALT) != 0 : enter_taken_)) {
                    if (down && event.key.repeat == 0) presenter_.toggle_fullscreen();
                    enter_taken_ = down;
                    break;
                }
                if (const auto byte = controller_byte(key, down)) pacer_.queue_key_byte(*byte);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

void real_host::begin_closing() {
    closing_ = true;
    keyboard.last_byte = scan_esc;
    presenter_.hide();
}

void real_host::video_mode_set(std::uint8_t mode) {
    if (mode != 0x13) {
        presenter_.close();
        return;
    }
    const window_size size = chosen_.window.value_or(window_size{presenter::default_width, presenter::default_height});
    if (!presenter_.open("tarvelox", size.width, size.height, chosen_.fullscreen)) {
        std::fprintf(stderr, "tarvelox: cannot open a window: %s\n", SDL_GetError());
        std::fflush(stdout);
        std::exit(no_display_status);
    }
    // Real time starts now: the set-up dialogue took as long as the user liked.
    pacer_.start_clock(clock.now_us);
}

void real_host::console_write(const char* bytes, std::size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void real_host::end_process(int status) {
    std::fflush(stdout);
    audio_.shut_down();
    presenter_.close();
    std::exit(status);
}

std::uint8_t* real_host::allocate(std::size_t bytes) { return new (std::nothrow) std::uint8_t[bytes]; }

int real_host::open_file(const char* name) { return data_files_.open(name); }

void real_host::seek_file(int descriptor, std::uint32_t position) { posix::seek_file(descriptor, position); }

std::size_t real_host::read_file(int descriptor, std::uint8_t* destination, std::size_t count) {
    return posix::read_file(descriptor, destination, count);
}

void real_host::close_file(int descriptor) { posix::close_file(descriptor); }

}  // namespace hw::sdl
