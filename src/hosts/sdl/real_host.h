// The real program's host: an SDL2 window for mode 0x13, the keyboard, SDL audio for the music kit,
// the terminal for the console, and real time kept in step with the virtual VGA clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/frame_pacer.h"
#include "host.h"
#include "sdl/audio_output.h"
#include "common/system/data_lookup.h"
#include "sdl/options.h"
#include "sdl/present/presenter.h"

namespace hosts::sdl {

class real_host final : public hw::host {
public:
    // Exit status when no display can be opened; the intro's own ways out all end with 36.
    static constexpr int no_display_status = 1;

    // `chosen` are the command line's choices (none: the intro as it always ran); `data_from_bin` is
    // the installed data folder relative to the executable's.
    real_host(const options& chosen, std::string data_from_bin);
    ~real_host() override;

    // Brings up SDL video; false with the reason in SDL_GetError(). Should the X server go away
    // later, the program ends with one line on stderr and no_display_status.
    bool open_display();

    void frame_boundary(std::uint64_t frame) override;
    void video_mode_set(std::uint8_t mode) override;
    void console_write(const char* bytes, std::size_t count) override;
    [[noreturn]] void end_process(int status) override;
    std::uint8_t* allocate(std::size_t bytes) override;
    hw::music_device& music() override { return audio_; }
    hw::file_device& files() override { return data_files_; }

    presenter& screen() { return presenter_; }
    audio_output& sound() { return audio_; }
    frame_pacer& pacer() { return pacer_; }

private:
    // The steady clock and the window's and keyboard's events, as the pacer asks for them.
    struct pacing final : frame_pacer::host_side {
        explicit pacing(real_host& host) : owner(host) {}
        std::int64_t now_us() override;
        void sleep_until(std::int64_t due_us, std::uint64_t frame) override;
        bool poll() override { return owner.pump_events(); }
        real_host& owner;
    };

    bool start_video();
    // The window's and the keyboard's events; false once the run is given up.
    bool pump_events();
    // The run is asked to end from outside the intro: the window's close button, Ctrl-C, SIGTERM, a
    // hang-up. The first time, ESC goes down as a key the user holds to the end, and the intro ends as
    // ESC makes it, fade and all; false the second time, when the window goes and the run is given up.
    bool end_asked();
    void begin_closing();
    // The host's own keys (Pause and F10, F9 the look, F12 a picture): true when `key` is one, which the
    // intro then never sees, its release included.
    bool take_host_key(SDL_Scancode key, bool down, bool repeat);
    // Pause and its end: the pacer holds the run at its boundary, the sound device stands, the title
    // says so.
    void set_paused(bool paused);
    void save_picture_now();
    // The window's title: "tarvelox", "paused" while it is, and a moment's note (a saved picture)
    // until `note_until_`.
    void show_title();

    presenter presenter_;
    audio_output audio_;
    options chosen_;
    system::data_lookup data_files_;
    pacing pacing_{*this};
    frame_pacer pacer_{pacing_};
    // Asked to end once: ESC is held, and no other key reaches the intro to let it go.
    bool ending_ = false;
    // The intro sees ESC only where it looks at the keyboard (a page held, the secret part), so a
    // request made during the title's fade-in, the slide-in or a page's fades would wait for the next
    // of those, some seconds at worst: this long after the first request the run ends at once.
    static constexpr std::chrono::milliseconds end_at_most{3000};
    std::chrono::steady_clock::time_point end_asked_at_{};
    // Asked twice: the window is closed and the intro, told ESC is held, runs unpaced to its end.
    bool closing_ = false;
    // The hang-up noted, counted once.
    bool hang_up_taken_ = false;
    // An Enter taken by Alt+Enter: its release is the host's too.
    bool enter_taken_ = false;
    std::string title_note_;
    std::chrono::steady_clock::time_point note_until_{};
};

}  // namespace hosts::sdl
