// The capture: frame pictures at frame boundaries, the music rendered frame by frame in step with
// virtual time, the contact sheet at the end, and the video with the same music.
#include "capture_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "driver/data_file.h"
#include "player/module_player.h"
#include "setup_dialogue.h"
#include "run_intro.h"
#include "sim_host.h"
#include "vga_clock.h"
#include "frame_timing.h"
#include "image.h"
#include "layout.h"
#include "video_picture.h"
#include "video_writer.h"
#include "wav_writer.h"
#include "ways_out/ways_out.h"

namespace capture {

namespace {

constexpr std::int32_t rate = hw::default_replay_rate;
// Enough for an overview; longer captures show every k-th picture on the sheet.
constexpr std::uint64_t sheet_limit = 240;
constexpr int sheet_columns = 8;

std::uint64_t frames_of(double seconds) {
    return static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(hw::refresh_millihertz) / 1000.0));
}

// Audio sample frames from virtual time 0 to the start of video frame n: the music stays in step
// with the pictures over any length, with no drift from rounding.
std::uint64_t samples_before(std::uint64_t n) {
    return n * static_cast<std::uint64_t>(rate) * 1000 / hw::refresh_millihertz;
}

// Ends the run from inside a frame when the video cannot be written.
struct video_failed {};

std::string picture_name(const std::string& dir, std::uint64_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(n));
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

volatile std::sig_atomic_t stop_requested = 0;

bool run_capture(const options& o, outcome& result, std::string& error, const progress_report& progress) {
    hw::sim::sim_host host;
    std::error_code why;
    if (!std::filesystem::is_regular_file(o.data_file, why) ||
        !host.add_file_from_disk(driver::data_file_name, o.data_file)) {
        error = "cannot read the data file " + o.data_file + ": " +
                (why ? why.message() : std::filesystem::exists(o.data_file) ? "not a readable file" : "no such file");
        return false;
    }
    if (host.files[driver::data_file_name].size() != layout::data_file_bytes)
        std::fprintf(stderr, "tarvelox-capture: note: %s has %zu bytes, a complete data file has %u\n",
                     o.data_file.c_str(), host.files[driver::data_file_name].size(), layout::data_file_bytes);
    // The simulated music device judges the module with the same player, so a module the real
    // program refuses stops the capture with "Data file corrupted !" too.
    hw::module_player player;

    const bool pictures = !o.out_dir.empty(), video = !o.video_file.empty();
    wav_writer wav;
    if (pictures) {
        std::error_code fs_error;
        std::filesystem::create_directories(o.out_dir, fs_error);
        if (fs_error) {
            error = "cannot create " + o.out_dir + ": " + fs_error.message();
            return false;
        }
        if (!wav.open((std::filesystem::path(o.out_dir) / "music.wav").string(), rate, error)) return false;
    }

    // Frames count from the mode switch, which the simulated host makes at virtual time 0.
    const std::uint64_t last = frames_of(o.seconds);

    video_writer movie;
    video_picture picture(o.size);
    const frame_rate video_rate = video_frame_rate(o.fps);
    if (video) {
        const container* format = container_for(o.video_file);
        if (format == nullptr) {
            error = "cannot write " + o.video_file +
                    ": the name must end in .mp4 (H.264 and AAC), .webm or .mkv (VP9 and Opus)";
            return false;
        }
        if (!movie.open(o.video_file, *format, o.size, video_rate, rate, error)) return false;
    }
    const std::uint64_t video_total = video_frames_before(last, o.fps);
    std::vector<std::uint32_t> shown;  // the picture in the video's planes
    std::uint64_t next_intro_frame = 0;
    std::string video_error;
    // Video frame m is on screen from m / rate on and shows the intro frame on screen at that
    // instant: intro frame n is on screen from its frame boundary until the next one.
    const auto film = [&](std::uint64_t through) {
        if (!video) return;
        if (stop_requested != 0) {
            video_error = "interrupted: " + o.video_file + " removed";
            throw video_failed{};
        }
        for (; next_intro_frame <= through && next_intro_frame < last; ++next_intro_frame) {
            const std::uint64_t first = video_frames_before(next_intro_frame, o.fps),
                                end = video_frames_before(next_intro_frame + 1, o.fps);
            if (first == end) continue;
            std::vector<std::uint32_t> now = host.frame_rgb();
            if (now != shown) {
                picture.convert(now.data(), movie.picture());
                shown = std::move(now);
            }
            for (std::uint64_t m = first; m < end; ++m)
                if (!movie.write_picture(video_error)) throw video_failed{};
        }
        if (progress)
            progress({movie.pictures_written(), video_total,
                      static_cast<double>(movie.pictures_written()) * video_rate.den / video_rate.num});
    };
    host.on_mode_set = [&](std::uint8_t) {
        if (hw::clock.frame == 0) film(0);
    };
    host.frame_limit = last + 1;
    for (const key_press& k : o.keys) {
        const std::uint64_t hold = std::max<std::uint64_t>(1, frames_of(k.hold_seconds));
        host.press(std::max<std::uint64_t>(1, frames_of(k.at_seconds)), k.make_code, hold);
    }

    const std::uint64_t expected_pictures = last / o.every;
    const std::uint64_t sheet_stride = std::max<std::uint64_t>(1, (expected_pictures + sheet_limit - 1) / sheet_limit);
    std::vector<image> thumbnails;
    std::vector<std::int16_t> samples, silence;
    bool music_loaded = false;
    std::string write_error;

    host.on_frame = [&](std::uint64_t frame) {
        result.frames = frame;
        // The music of the frame that just ended.
        const std::size_t count = samples_before(frame) - samples_before(frame - 1);
        if (host.music_device.playing) {
            if (!music_loaded) {
                player.load(host.music_device.module);
                player.restart();
                music_loaded = true;
            }
            samples.resize(2 * count);
            player.render(samples.data(), count, rate);
            if (pictures) wav.write(samples.data(), count);
            if (video && !movie.write_audio(samples.data(), count, video_error)) throw video_failed{};
            result.music_frames += count;
        } else {
            if (pictures) wav.write_silence(count);
            silence.resize(2 * count);
            if (video && !movie.write_audio(silence.data(), count, video_error)) throw video_failed{};
        }
        film(frame);

        if (!pictures || frame % o.every != 0 || !write_error.empty()) return;
        image shot{320, 200, host.frame_rgb()};
        if (!write_png(picture_name(o.out_dir, frame), o.scale ? enlarge_4_3(shot) : shot, write_error)) return;
        if (result.pictures % sheet_stride == 0) thumbnails.push_back(thumbnail(shot));
        ++result.pictures;
    };

    try {
        result.status = hw::run_intro(host);
        const std::string end_text(ways_out::end_text, std::char_traits<char>::length(ways_out::end_text) - 1);
        result.how = host.console == end_text ? ending::shutdown : ending::error_exit;
    } catch (const hw::sim::frame_limit_reached&) {
        result.how = ending::time_limit;
    } catch (const video_failed&) {
        movie.abandon();
        error = video_error;
        return false;
    }
    result.console = host.console;

    if (video) {
        // The sound runs to the end of the last picture, when the intro ended inside it.
        const std::uint64_t pictures_end =
            movie.pictures_written() * static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(video_rate.den) /
            static_cast<std::uint64_t>(video_rate.num);
        const std::uint64_t sound_end = movie.audio_frames_written();
        if (pictures_end > sound_end) {
            silence.assign(2 * (pictures_end - sound_end), 0);
            if (!movie.write_audio(silence.data(), pictures_end - sound_end, error)) {
                movie.abandon();
                return false;
            }
        }
        result.video_frames = movie.pictures_written();
        if (!movie.finish(error)) return false;
    }
    if (!pictures) return write_error.empty();

    if (!write_error.empty()) {
        error = write_error;
        return false;
    }
    if (!wav.close(error)) return false;
    result.sheet_pictures = thumbnails.size();
    return write_png((std::filesystem::path(o.out_dir) / "sheet.png").string(), contact_sheet(thumbnails, sheet_columns),
                     error);
}

}  // namespace capture
