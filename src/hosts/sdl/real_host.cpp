#include "sdl/real_host.h"

#include <SDL.h>

#if defined(TARVELOX_HAVE_X11)
#include <X11/Xlib.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "common/system/data_places.h"
#include "common/system/files.h"
#include "common/system/terminal_console.h"
#include "sdl/hang_up.h"
#include "sdl/key_table.h"
#include "sdl/process.h"
#include "keyboard.h"
#include "sdl/screenshot.h"
#include "vga.h"
#include "vga_clock.h"

namespace hosts::sdl {

namespace {

#if defined(TARVELOX_HAVE_X11)
// The X server went away (it ended, or the connection broke): nothing can be shown or asked any more,
// and Xlib would end the process after this returns. One line of ours instead of Xlib's, then the
// end, without exit handlers that might talk to the dead connection. The terminal is in its own
// mode by now: the set-up dialogue, the only user of the other, ends before the window opens.
int end_on_lost_display(Display* display) {
    std::fflush(stdout);
    const char* name = DisplayString(display);
    std::fprintf(stderr, "tarvelox: the display %s went away\n", name != nullptr ? name : "");
    std::fflush(stderr);
    ::_exit(real_host::no_display_status);
}
#endif

bool has_wayland_socket_folder() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/') return true;
    const char* folder = SDL_getenv("XDG_RUNTIME_DIR");
    return folder != nullptr && *folder != '\0';
}
// How long the title tells where a picture went.
constexpr auto note_time = std::chrono::seconds(3);
constexpr const char* title = "tarvelox";

}  // namespace

std::int64_t real_host::pacing::now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void real_host::pacing::sleep_until(std::int64_t due_us, std::uint64_t) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(due_us)));
}

real_host::real_host(const options& chosen, std::string data_from_bin)
    : chosen_(chosen),
      data_files_(system::open_file, std::move(data_from_bin),
                  system::running_executable_folder) {
    audio_.answer(chosen.sound, chosen.rate);
    watch_for_hang_up();
    // The close button is a request to end like Ctrl-C and SIGTERM, which SDL turns into its quit
    // event: left to itself SDL would send that event too on the last window's close, and one click
    // would count as two.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

real_host::~real_host() {
    audio_.shut_down();
    presenter_.close();
    SDL_Quit();
}

bool real_host::open_display() {
    if (!start_video()) return false;
#if defined(TARVELOX_HAVE_X11)
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(&end_on_lost_display);
#endif
    return true;
}

bool real_host::start_video() {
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
        // Wayland's client library finds its socket under XDG_RUNTIME_DIR (unless WAYLAND_DISPLAY is a
        // whole path) and, without it, prints a line of its own before failing: not asked.
        if (name == "wayland" && !has_wayland_socket_folder()) {
            reasons += (reasons.empty() ? "" : "; ") + std::string("wayland: XDG_RUNTIME_DIR is not set");
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(name).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reasons += (reasons.empty() ? "" : "; ") + std::string(name) + ": " + SDL_GetError();
    }
    SDL_SetError("%s", reasons.empty() ? "SDL has no video driver that opens windows" : reasons.c_str());
    return false;
}

void real_host::frame_boundary(std::uint64_t frame) {
    if (closing_) {
        hw::receive_key_byte(hw::scan_esc);
        return;
    }
    const bool shown = hw::vga.mode == hw::graphics_mode && presenter_.present_if_changed();
    pacer_.frame_boundary(frame, shown);
}

bool real_host::pump_events() {
    if (ending_ && !closing_ && std::chrono::steady_clock::now() - end_asked_at_ >= end_at_most) {
        begin_closing();
        return false;
    }
    if (hung_up() && !hang_up_taken_) {
        hang_up_taken_ = true;
        if (!end_asked()) return false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                if (!end_asked()) return false;
                break;
            case SDL_AUDIODEVICEREMOVED:
                if (event.adevice.iscapture == 0) audio_.device_removed(event.adevice.which);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        if (!end_asked()) return false;
                        break;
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
                if (take_host_key(key, down, event.key.repeat != 0)) break;
                // ESC while paused goes on, and the intro ends as it always does.
                if (key == SDL_SCANCODE_ESCAPE && down && pacer_.paused()) set_paused(false);
                if (ending_) break;
                if (const auto byte = controller_byte(key, down)) pacer_.queue_key_byte(*byte);
                break;
            }
            default:
                break;
        }
    }
    if (!title_note_.empty() && std::chrono::steady_clock::now() >= note_until_) show_title();
    // A paused run does no frame work: only a window that asks for it (exposed, resized, another
    // look) is drawn again.
    if (pacer_.paused()) presenter_.present_if_changed();
    return true;
}

bool real_host::take_host_key(SDL_Scancode key, bool down, bool repeat) {
    const host_command command = host_command_of(key);
    if (command == host_command::none) return false;
    if (!down || repeat) return true;
    switch (command) {
        case host_command::pause:
            set_paused(!pacer_.paused());
            break;
        case host_command::look:
            presenter_.set_look(presenter_.look() == picture::picture_look::crt ? picture::picture_look::plain : picture::picture_look::crt);
            break;
        case host_command::save_picture:
            save_picture_now();
            break;
        case host_command::none:
            break;
    }
    return true;
}

void real_host::save_picture_now() {
    const saved_picture result =
        save_picture(pictures_folder(), presenter_.shown_screen(), presenter_.shown_dac(), std::time(nullptr));
    std::fprintf(stderr, "tarvelox: %s\n", result.message.c_str());
    const std::size_t slash = result.path.rfind('/');
    title_note_ = result.saved ? "saved " + result.path.substr(slash == std::string::npos ? 0 : slash + 1)
                               : "picture not saved";
    note_until_ = std::chrono::steady_clock::now() + note_time;
    show_title();
}

void real_host::set_paused(bool paused) {
    if (paused) {
        pacer_.pause();
    } else {
        pacer_.resume();
    }
    audio_.hold(paused);
    show_title();
}

void real_host::show_title() {
    if (!title_note_.empty() && std::chrono::steady_clock::now() >= note_until_) title_note_.clear();
    std::string text = title;
    if (pacer_.paused()) text += " - paused";
    if (!title_note_.empty()) text += " - " + title_note_;
    presenter_.set_title(text.c_str());
}

bool real_host::end_asked() {
    if (ending_) {
        begin_closing();
        return false;
    }
    ending_ = true;
    end_asked_at_ = std::chrono::steady_clock::now();
    if (pacer_.paused()) set_paused(false);
    pacer_.queue_key_byte(hw::scan_esc);
    return true;
}

void real_host::begin_closing() {
    if (pacer_.paused()) set_paused(false);
    closing_ = true;
    hw::receive_key_byte(hw::scan_esc);
    presenter_.hide();
}

void real_host::video_mode_set(std::uint8_t mode) {
    if (mode != hw::graphics_mode) {
        if (!window_goes_with_the_process()) presenter_.close();
        std::fflush(stdout);
        system::clear_console_of_its_own();
        return;
    }
    const window_size size = chosen_.window.value_or(window_size{presenter::default_width, presenter::default_height});
    presenter_.set_scale(chosen_.scale);
    presenter_.set_look(chosen_.look);
    if (!presenter_.open(title, size.width, size.height, chosen_.fullscreen)) {
        std::fprintf(stderr, "tarvelox: cannot open a window: %s\n", SDL_GetError());
        std::fflush(stdout);
        std::exit(no_display_status);
    }
    // Real time starts now: the set-up dialogue took as long as the user liked.
    pacer_.start_clock(hw::clock.now_us);
}

void real_host::console_write(const char* bytes, std::size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void real_host::end_process(int status) {
    std::fflush(stdout);
    // The intro's message stays as it was; where no data file was found anywhere, one line on stderr
    // says where the program looked, below the message when both share a terminal.
    if (const std::string& missing = data_files_.not_found(); !missing.empty()) {
        std::fprintf(stderr, "%starvelox: %s\n", system::outputs_on_a_terminal() ? "\n" : "", missing.c_str());
        std::fflush(stderr);
    }
    audio_.shut_down();
    if (!window_goes_with_the_process()) presenter_.close();
    std::exit(status);
}

std::uint8_t* real_host::allocate(std::size_t bytes) { return new (std::nothrow) std::uint8_t[bytes]; }

}  // namespace hosts::sdl
