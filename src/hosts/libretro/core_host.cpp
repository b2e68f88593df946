/*
 * Runs the intro on a thread of its own, in lockstep with the frontend's calls. run_frame gives
 * the intro the turn and blocks; at its next boundary the pacer reaches hand_over through
 * pacing::sleep_until, which gives the turn back. Since one side waits while the other works, the
 * screen, music and file state need no locks of their own. picture and frame_sound read what the
 * last run_frame left behind.
 */
#include "core_host.h"

#include <new>

#include "common/player/frame_samples.h"
#include "run_intro.h"
#include "vga.h"
#include "vga_clock.h"

namespace hosts::libretro {

namespace {

// Thrown at the intro's next boundary when the frontend unloads the core mid-run: it unwinds the
// intro's thread, which then ends.
struct unloaded {};

}  // namespace

std::int64_t core_host::pacing::now_us() { return static_cast<std::int64_t>(hw::clock.now_us); }

core_host::core_host() = default;

core_host::~core_host() { stop(); }

void core_host::set_data_file(std::vector<std::uint8_t> bytes) { files_[layout::data_file_name] = std::move(bytes); }

void core_host::start(bool sound) {
    // An earlier intro thread must be gone before the state it uses is reset, and assigning over a
    // joinable std::thread would terminate the program.
    stop();
    music_.answer_with_sound(sound);
    text_.clear();
    blocks_.clear();
    open_files_.close_all();
    pacer_.clear();
    ended_ = unloading_ = intro_turn_ = false;
    status_.reset();
    frames_run_ = 0;
    intro_ = std::thread([this] {
        {
            // stop grants this first turn too, so a core unloaded before any frame ends here
            // without running the intro.
            std::unique_lock lock(turn_mutex_);
            turn_changed_.wait(lock, [this] { return intro_turn_; });
        }
        std::optional<int> status;
        if (!unloading_) {
            try {
                status = run::run_intro(*this);
            } catch (const unloaded&) {
            }
        }
        std::lock_guard lock(turn_mutex_);
        status_ = status;
        ended_ = true;
        intro_turn_ = false;
        turn_changed_.notify_all();
    });
}

bool core_host::run_frame() {
    ++frames_run_;
    if (ended_ || !intro_.joinable()) return false;
    std::unique_lock lock(turn_mutex_);
    intro_turn_ = true;
    turn_changed_.notify_all();
    turn_changed_.wait(lock, [this] { return !intro_turn_; });
    return !ended_;
}

void core_host::hand_over() {
    std::unique_lock lock(turn_mutex_);
    intro_turn_ = false;
    turn_changed_.notify_all();
    turn_changed_.wait(lock, [this] { return intro_turn_; });
    if (unloading_) throw unloaded{};
}

void core_host::stop() {
    if (!intro_.joinable()) return;
    {
        std::lock_guard lock(turn_mutex_);
        // Both flags change under one lock, so the woken intro sees unloading_ and hand_over
        // throws instead of returning.
        unloading_ = true;
        intro_turn_ = true;
        turn_changed_.notify_all();
    }
    // Joined with the mutex free, because the intro's thread needs it to wake and to record its
    // end.
    intro_.join();
}

void core_host::frame_boundary(std::uint64_t at) { pacer_.frame_boundary(at, true); }

void core_host::picture(std::vector<std::uint32_t>& pixels, unsigned& width, unsigned& height) const {
    if (hw::vga.mode == hw::graphics_mode && !ended_) {
        width = layout::screen_width;
        height = layout::screen_height;
        pixels.resize(layout::screen_bytes);
        hw::screen_to_rgb(pixels.data());
        return;
    }
    width = picture::text_screen::width;
    height = picture::text_screen::height;
    pixels.resize(std::size_t{width} * height);
    text_.draw(pixels.data());
}

std::size_t core_host::frame_sound(std::vector<std::int16_t>& interleaved) {
    // Needs a run_frame first, so that frames_run_ is at least 1 and the subtraction cannot wrap.
    // Taking differences of running totals keeps rounding from adding up over the frames.
    const std::size_t count = static_cast<std::size_t>(samples_before_frame(frames_run_, audio_rate) -
                                                       samples_before_frame(frames_run_ - 1, audio_rate));
    interleaved.resize(2 * count);
    if (ended_) {
        std::fill(interleaved.begin(), interleaved.end(), std::int16_t{0});
    } else {
        music_.render(interleaved.data(), count);
    }
    return count;
}

void core_host::video_mode_set(std::uint8_t) { text_.clear(); }

void core_host::console_write(const char* bytes, std::size_t count) { text_.write({bytes, count}); }

void core_host::end_process(int status) { throw hw::process_end{status}; }

std::uint8_t* core_host::allocate(std::size_t bytes) {
    // The block is zero-filled and belongs to blocks_ until the next start clears it.
    blocks_.emplace_back(new (std::nothrow) std::uint8_t[bytes]());
    if (blocks_.back() == nullptr) {
        blocks_.pop_back();
        return nullptr;
    }
    return blocks_.back().get();
}

}  // namespace hosts::libretro
