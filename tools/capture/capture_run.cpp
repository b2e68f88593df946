// The capture: a session that runs the intro on the simulated host and, at every frame boundary,
// hands the frame that just ended to its three parts: the sound (the music rendered in step with
// virtual time), the pictures (frame PNGs, music.wav and the contact sheet at the end) and the video
// (pictures and the same music through FFmpeg). A video of a run that ends holds text mode's screen
// with what the intro printed there, so that it ends on the end text rather than on black.
#include "capture/capture_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/picture/text_screen.h"
#include "common/player/frame_samples.h"
#include "common/player/module_player.h"
#include "hardware/hardware.h"
#include "run_intro.h"
#include "common/setup_dialogue.h"
#include "sim/sim_host.h"
#include "vga_clock.h"
#include "capture/frame_timing.h"
#include "capture/image.h"
#include "layout.h"
#include "capture/video_picture.h"
#include "capture/video_writer.h"
#include "capture/wav_writer.h"
#include "ways_out/ways_out.h"

namespace capture {

namespace {

constexpr std::int32_t rate = hosts::default_replay_rate;
// Enough for an overview; longer captures show every k-th picture on the sheet.
constexpr std::uint64_t sheet_limit = 240;
constexpr int sheet_columns = 8;
// How long a video holds text mode's screen after the intro ends: long enough to read the end text.
constexpr double end_hold_seconds = 2.0;

std::uint64_t frames_of(double seconds) {
    return static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(hw::refresh_millihertz) / 1000.0));
}

// Ends the run from inside a frame when the video cannot be written.
struct video_failed {};

std::string picture_name(const std::string& dir, std::uint64_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(n));
    return (std::filesystem::path(dir) / name).string();
}

// Interleaved 16-bit stereo at `rate`: one frame's sound.
struct frame_sound {
    std::span<const std::int16_t> samples;
    std::size_t frames;
};

// The music as the intro plays it: rendered frame by frame while the music kit plays, silence
// otherwise. The simulated music device judges the module with the same player, so a module the
// real program refuses stops the capture with "Data file corrupted !" too.
class sound_part {
public:
    explicit sound_part(hosts::sim::sim_host& host) : host_(host) {}

    // The sound of the frame that ends at boundary `frame`.
    frame_sound frame(std::uint64_t frame, outcome& result) {
        const std::size_t count = hosts::samples_before_frame(frame, rate) - hosts::samples_before_frame(frame - 1, rate);
        samples_.assign(2 * count, 0);
        if (host_.music_device.playing) {
            if (!loaded_) {
                player_.load(host_.music_device.module);
                player_.restart();
                loaded_ = true;
            }
            player_.render(samples_.data(), count, rate);
            result.music_frames += count;
        }
        return {samples_, count};
    }

private:
    hosts::sim::sim_host& host_;
    hosts::module_player player_;
    bool loaded_ = false;
    std::vector<std::int16_t> samples_;
};

// The folder: every k-th frame as a PNG, the whole sound as music.wav, the contact sheet at the end.
// A picture that cannot be written stops the pictures, not the run; the capture then fails at the end.
class picture_part {
public:
    bool open(const options& o, std::uint64_t last, std::string& error) {
        o_ = &o;
        std::error_code fs_error;
        std::filesystem::create_directories(o.out_dir, fs_error);
        if (fs_error) {
            error = "cannot create " + o.out_dir + ": " + fs_error.message();
            return false;
        }
        const std::uint64_t expected_pictures = last / o.every;
        sheet_stride_ = std::max<std::uint64_t>(1, (expected_pictures + sheet_limit - 1) / sheet_limit);
        return wav_.open((std::filesystem::path(o.out_dir) / "music.wav").string(), rate, error);
    }

    void frame(std::uint64_t frame, const hosts::sim::sim_host& host, const frame_sound& sound, outcome& result) {
        wav_.write(sound.samples.data(), sound.frames);
        if (frame % o_->every != 0 || !write_error_.empty()) return;
        image shot{layout::screen_width, layout::screen_height, host.frame_rgb()};
        if (!write_png(picture_name(o_->out_dir, frame), o_->scale ? enlarge_4_3(shot) : shot, write_error_)) return;
        if (result.pictures % sheet_stride_ == 0) thumbnails_.push_back(thumbnail(shot));
        ++result.pictures;
    }

    bool finish(outcome& result, std::string& error) {
        if (!write_error_.empty()) {
            error = write_error_;
            return false;
        }
        if (!wav_.close(error)) return false;
        result.sheet_pictures = thumbnails_.size();
        return write_png((std::filesystem::path(o_->out_dir) / "sheet.png").string(),
                         contact_sheet(thumbnails_, sheet_columns), error);
    }

private:
    const options* o_ = nullptr;
    wav_writer wav_;
    std::uint64_t sheet_stride_ = 1;
    std::vector<image> thumbnails_;
    std::string write_error_;
};

// The video file. Video frame m is on screen from m / its rate on and shows the intro frame on
// screen at that instant: intro frame n is on screen from its frame boundary until the next one.
class video_part {
public:
    video_part(const options& o, const progress_report& progress)
        : o_(o), progress_(progress), picture_(o.size), rate_(video_frame_rate(o.fps)) {}

    bool open(std::uint64_t last, std::string& error) {
        last_ = last;
        total_ = video_frames_before(last, o_.fps);
        const container* format = container_for(o_.video_file);
        if (format == nullptr) {
            error = "cannot write " + o_.video_file +
                    ": the name must end in .mp4 (H.264 and AAC), .webm or .mkv (VP9 and Opus)";
            return false;
        }
        return movie_.open(o_.video_file, *format, o_.size, rate_, rate, error);
    }

    // The picture the mode switch leaves, before the first boundary.
    void mode_switch(const hosts::sim::sim_host& host) { film(0, host); }

    void frame(std::uint64_t frame, const hosts::sim::sim_host& host, const frame_sound& sound) {
        if (!movie_.write_audio(sound.samples.data(), sound.frames, error_)) throw video_failed{};
        film(frame, host);
    }

    // The intro ended inside intro frame `last_shown` and switched to text mode: the screen, with
    // `text` on it, is shown from the next intro frame on for end_hold_seconds. Its sound is silence.
    void hold_text_screen(std::uint64_t last_shown, std::string_view text) {
        using hosts::picture::text_screen;
        text_screen screen;
        screen.write(text);
        std::vector<std::uint32_t> pixels(std::size_t{text_screen::width} * text_screen::height);
        screen.draw(pixels.data());
        video_picture text_picture(o_.size, text_screen::width, text_screen::height);
        text_picture.convert(pixels.data(), movie_.picture());
        const std::uint64_t first = video_frames_before(last_shown + 1, o_.fps),
                            end = video_frames_before(last_shown + 1 + frames_of(end_hold_seconds), o_.fps);
        for (std::uint64_t m = first; m < end; ++m)
            if (!movie_.write_picture(error_)) throw video_failed{};
        report();
    }

    // The run stopped from inside a frame: the file goes, the reason stays.
    void abandon(std::string& error) {
        movie_.abandon();
        error = error_;
    }

    bool finish(outcome& result, std::string& error) {
        // The sound runs to the end of the last picture, when the intro ended inside it.
        const std::uint64_t pictures_end = movie_.pictures_written() * static_cast<std::uint64_t>(rate) *
                                           static_cast<std::uint64_t>(rate_.den) /
                                           static_cast<std::uint64_t>(rate_.num);
        const std::uint64_t sound_end = movie_.audio_frames_written();
        if (pictures_end > sound_end) {
            const std::vector<std::int16_t> silence(2 * (pictures_end - sound_end), 0);
            if (!movie_.write_audio(silence.data(), pictures_end - sound_end, error)) {
                movie_.abandon();
                return false;
            }
        }
        result.video_frames = movie_.pictures_written();
        return movie_.finish(error);
    }

private:
    // Writes the video frames of every intro frame up to `through` not yet filmed.
    void film(std::uint64_t through, const hosts::sim::sim_host& host) {
        if (stop_requested != 0) {
            error_ = "interrupted: " + o_.video_file + " removed";
            throw video_failed{};
        }
        for (; next_intro_frame_ <= through && next_intro_frame_ < last_; ++next_intro_frame_) {
            const std::uint64_t first = video_frames_before(next_intro_frame_, o_.fps),
                                end = video_frames_before(next_intro_frame_ + 1, o_.fps);
            if (first == end) continue;
            std::vector<std::uint32_t> now = host.frame_rgb();
            if (now != shown_) {
                picture_.convert(now.data(), movie_.picture());
                shown_ = std::move(now);
            }
            for (std::uint64_t m = first; m < end; ++m)
                if (!movie_.write_picture(error_)) throw video_failed{};
        }
        report();
    }

    void report() {
        if (progress_)
            progress_({movie_.pictures_written(), total_,
                       static_cast<double>(movie_.pictures_written()) * rate_.den / rate_.num});
    }

    const options& o_;
    const progress_report& progress_;
    video_writer movie_;
    video_picture picture_;
    const frame_rate rate_;
    std::uint64_t last_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t next_intro_frame_ = 0;
    std::vector<std::uint32_t> shown_;  // the picture in the video's planes
    std::string error_;
};

class capture_session {
public:
    capture_session(const options& o, outcome& result, const progress_report& progress)
        : o_(o), result_(result), progress_(progress), last_(frames_of(o.seconds)) {}

    // Reads the data file and opens what `o` asks for; false with the reason.
    bool open(std::string& error) {
        std::error_code why;
        if (!std::filesystem::is_regular_file(o_.data_file, why) ||
            !host_.add_file_from_disk(layout::data_file_name, o_.data_file)) {
            error = "cannot read the data file " + o_.data_file + ": " +
                    (why ? why.message() : std::filesystem::exists(o_.data_file) ? "not a readable file" : "no such file");
            return false;
        }
        if (host_.disk[layout::data_file_name].size() != layout::data_file_bytes)
            std::fprintf(stderr, "tarvelox-capture: note: %s has %zu bytes, a complete data file has %u\n",
                         o_.data_file.c_str(), host_.disk[layout::data_file_name].size(), layout::data_file_bytes);
        if (!o_.out_dir.empty()) {
            pictures_ = std::make_unique<picture_part>();
            if (!pictures_->open(o_, last_, error)) return false;
        }
        if (!o_.video_file.empty()) {
            video_ = std::make_unique<video_part>(o_, progress_);
            if (!video_->open(last_, error)) return false;
        }
        return true;
    }

    // Runs the intro to its end or the time limit, then finishes the files.
    bool run(std::string& error) {
        host_.on_mode_set = [this](std::uint8_t mode) {
            if (video_ && hw::clock.frame == 0) video_->mode_switch(host_);
            if (mode == hw::text_mode) text_start_ = host_.console.size();
        };
        host_.on_frame = [this](std::uint64_t frame) { at_boundary(frame); };
        // Frames count from the mode switch, which the simulated host makes at virtual time 0.
        host_.frame_limit = last_ + 1;
        for (const key_press& k : o_.keys) {
            const std::uint64_t hold = std::max<std::uint64_t>(1, frames_of(k.hold_seconds));
            host_.press(std::max<std::uint64_t>(1, frames_of(k.at_seconds)), k.make_code, hold);
        }
        try {
            result_.status = run::run_intro(host_);
            const std::string end_text(ways_out::end_text, std::char_traits<char>::length(ways_out::end_text) - 1);
            result_.how = host_.console == end_text ? ending::shutdown : ending::error_exit;
            if (video_ && !host_.modes.empty() && host_.modes.back().mode == hw::text_mode)
                video_->hold_text_screen(result_.frames, std::string_view(host_.console).substr(text_start_));
        } catch (const hosts::sim::frame_limit_reached&) {
            result_.how = ending::time_limit;
        } catch (const video_failed&) {
            video_->abandon(error);
            return false;
        }
        result_.console = host_.console;
        if (video_ && !video_->finish(result_, error)) return false;
        return !pictures_ || pictures_->finish(result_, error);
    }

private:
    void at_boundary(std::uint64_t frame) {
        result_.frames = frame;
        const frame_sound sound = sound_.frame(frame, result_);
        if (pictures_) pictures_->frame(frame, host_, sound, result_);
        if (video_) video_->frame(frame, host_, sound);
    }

    const options& o_;
    outcome& result_;
    const progress_report& progress_;
    const std::uint64_t last_;
    hosts::sim::sim_host host_;
    std::size_t text_start_ = 0;  // the console's length when text mode was last set
    sound_part sound_{host_};
    std::unique_ptr<picture_part> pictures_;
    std::unique_ptr<video_part> video_;
};

}  // namespace

volatile std::sig_atomic_t stop_requested = 0;

bool run_capture(const options& o, outcome& result, std::string& error, const progress_report& progress) {
    capture_session session(o, result, progress);
    return session.open(error) && session.run(error);
}

}  // namespace capture
