// The core's host: the intro run for a libretro frontend, one frame of it each time the frontend asks.
//
// The intro owns its flow: it polls the retrace flag in its own loops and never returns to a caller
// between frames. It runs on a thread of its own, and the two threads hand over at each frame
// boundary, strictly in turn, so only one of them ever runs and the run is the same as the simulated
// host's. A thread rather than a hand-made stack switch (ucontext, or the cooperative threads some
// cores carry): the C++ runtime unwinds the intro's exceptions (the end of the process, an unloaded
// core) on a stack it made itself, the sanitizers follow it, and it builds alike for every system a
// frontend runs on. The hand-over costs two thread wake-ups a frame, 70 times a second.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/frame_pacer.h"
#include "common/memory_files.h"
#include "common/picture/text_screen.h"
#include "host.h"
#include "core_music.h"

namespace hosts::libretro {

class core_host final : public hw::host {
public:
    // The replay rate the core reports, the set-up's default.
    static constexpr std::int32_t audio_rate = default_replay_rate;

    core_host();
    ~core_host() override;
    core_host(const core_host&) = delete;
    core_host& operator=(const core_host&) = delete;

    // Before start: the data file's bytes, none when the frontend found no file.
    void set_data_file(std::vector<std::uint8_t> bytes);
    // Powers the machine on and starts the intro, which waits for the first frame.
    void start(bool sound);
    // Runs the intro to its next frame boundary, once a frame the frontend shows; false once it has
    // ended (and at every call after, the frames of the end text).
    bool run_frame();
    // The exit status, once the run has ended.
    std::optional<int> status() const { return status_; }
    // A key byte for the keyboard port, seen at the next frame boundary.
    void queue_key_byte(std::uint8_t byte) { pacer_.queue_key_byte(byte); }

    // What the frame that run_frame reached shows: the picture in mode 0x13, else the text screen;
    // `pixels` gets XRGB8888 rows of `width` pixels.
    void picture(std::vector<std::uint32_t>& pixels, unsigned& width, unsigned& height) const;
    // The sound of the frame run_frame reached: the stereo frames due from the frame before's
    // boundary to its own, at audio_rate; silence once the run has ended.
    std::size_t frame_sound(std::vector<std::int16_t>& interleaved);

    void frame_boundary(std::uint64_t frame) override;
    void video_mode_set(std::uint8_t mode) override;
    void console_write(const char* bytes, std::size_t count) override;
    [[noreturn]] void end_process(int status) override;
    std::uint8_t* allocate(std::size_t bytes) override;
    hw::music_device& music() override { return music_; }
    hw::file_device& files() override { return open_files_; }

private:
    // The intro's side of the hand-over: lets the frontend's side go on and waits for its turn.
    void hand_over();
    void stop();

    // The frontend is the clock: a boundary waits for the next retro_run, not for a time.
    struct pacing final : frame_pacer::host_side {
        explicit pacing(core_host& owner) : owner_(owner) {}
        std::int64_t now_us() override;
        void sleep_until(std::int64_t, std::uint64_t) override { owner_.hand_over(); }
        core_host& owner_;
    };

    picture::text_screen text_;
    core_music music_{text_};
    file_bytes files_;
    memory_files open_files_{files_};
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    pacing pacing_{*this};
    // Every boundary is kept: the frontend shows each frame it asked for.
    frame_pacer pacer_{pacing_, 1};

    std::thread intro_;
    std::mutex turn_mutex_;
    std::condition_variable turn_changed_;
    bool intro_turn_ = false;
    bool unloading_ = false;
    bool ended_ = false;
    std::optional<int> status_;
    std::uint64_t frames_run_ = 0;
};

}  // namespace hosts::libretro
