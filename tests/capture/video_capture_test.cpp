// The capture's video on the fixture data file, read back with FFmpeg's libraries: streams, rate,
// size and tags as the container states them, pictures against the PNG frames of the same intro
// frames, the sound against music.wav, the frame choice at 60 and 50 Hz, and the refusals.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "layout.h"
#include "capture_folder.h"
#include "capture/capture_run.h"
#include "capture/frame_timing.h"
#include "vga_clock.h"
#include "capture/options.h"
#include "scene_fixture.h"
#include "capture/video_picture.h"
#include "video_reader.h"
#include "capture/video_writer.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint32_t> read_png(const fs::path& path, int& width, int& height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<std::uint32_t> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return pixels;
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) return pixels;
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return pixels;
}

// How far a decoded picture is from the PNG frame enlarged by nearest neighbour, which is what the
// video should show: the mean absolute difference per colour component, in 8-bit steps.
double mean_difference(const std::vector<std::uint32_t>& picture, int width, int height,
                       const std::vector<std::uint32_t>& frame) {
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = picture[static_cast<std::size_t>(y * width + x)];
            const std::uint32_t b = frame[static_cast<std::size_t>((y * layout::screen_height / height) * layout::screen_width + x * layout::screen_width / width)];
            for (int shift = 0; shift <= 16; shift += 8)
                sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        }
    }
    return sum / (3.0 * width * height);
}

struct video_capture : scenes::capture_folder {
    void SetUp() override {
        capture_folder::SetUp();
        o.size = {320, 240};
    }

    capture::outcome capture_now(std::string& error) {
        capture::outcome result;
        error.clear();
        capture::run_capture(o, result, error);
        return result;
    }
};

TEST_F(video_capture, reads_back_with_its_streams_rate_size_tags_and_the_music_in_step) {
    // Past the music's start, so the sound has both its silence and its music.
    o.seconds = 15;
    o.out_dir = (dir / "frames").string();
    o.every = 1000;
    const std::uint64_t music_start = scenes::music_call_frame(scenes::record_intro(1051)->host, "start");
    ASSERT_LT(music_start, 940u);

    struct row {
        const char* name;
        const char* video_codec;
        const char* audio_codec;
        int audio_rate;
    } rows[] = {
        {"intro.mp4", "h264", "aac", 44100},
        {"intro.webm", "vp9", "opus", 48000},
        {"intro.mkv", "vp9", "opus", 48000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        o.video_file = (dir / r.name).string();
        std::string error;
        const capture::outcome result = capture_now(error);
        ASSERT_TRUE(error.empty()) << error;
        const std::uint64_t frames = 1051;  // 15 s at 70.086 Hz
        EXPECT_EQ(result.video_frames, frames);

        const scenes::decoded_video v = scenes::read_video(o.video_file);
        ASSERT_TRUE(v.error.empty()) << v.error;
        EXPECT_EQ(v.video.codec, r.video_codec);
        EXPECT_EQ(v.audio.codec, r.audio_codec);
        EXPECT_EQ(v.video.width, 320);
        EXPECT_EQ(v.video.height, 240);
        EXPECT_EQ(v.audio.sample_rate, r.audio_rate);
        EXPECT_EQ(v.audio.channels, 2);
        EXPECT_TRUE(v.video.limited_range && v.video.bt709) << "the container's colour tags";
        EXPECT_TRUE(v.pictures_limited_range && v.pictures_bt709) << "the bitstream's colour tags";

        // MP4 keeps the rate as the fraction itself; Matroska states a frame's length in nanoseconds.
        const double rate = static_cast<double>(v.video.rate_num) / v.video.rate_den;
        if (std::string(r.video_codec) == "h264") {
            EXPECT_EQ(v.video.rate_num, 35043);
            EXPECT_EQ(v.video.rate_den, 500);
        } else {
            EXPECT_NEAR(rate, 70.086, 1e-5);
        }

        // Every frame there, each at its own instant from 0 on (Matroska rounds them to 1 ms).
        ASSERT_EQ(v.picture_times.size(), frames);
        for (std::size_t n = 0; n < frames; n += 97)
            EXPECT_NEAR(v.picture_times[n], static_cast<double>(n) * 500.0 / 35043.0, 0.0006) << "frame " << n;

        // The sound starts with the first frame and ends with the last, within a frame.
        const double video_seconds = static_cast<double>(frames) * 500.0 / 35043.0;
        const double sound_seconds = static_cast<double>(v.sound.size() / 2) / 44100.0;
        EXPECT_NEAR(v.sound_start, 0.0, 1e-9);
        EXPECT_NEAR(sound_seconds, video_seconds, 500.0 / 35043.0);

        // The same render as music.wav: silent before the music starts, then in step with it. The
        // lag with the strongest correlation tells where the decoded sound sits against the WAV.
        const auto wav = scenes::read_wav(fs::path(o.out_dir) / "music.wav");
        ASSERT_EQ(wav.size(), 2 * (frames * 44100 * 1000 / hw::refresh_millihertz));
        const std::size_t music_from = 2 * (music_start * 44100 * 1000 / hw::refresh_millihertz);
        float before = 0;
        for (std::size_t i = 0; i + 2048 < std::min(music_from, v.sound.size()); ++i)
            before = std::max(before, std::abs(v.sound[i]));
        EXPECT_LT(before, 1e-3f) << "silence before the music";

        const std::size_t from = music_from + 2 * 4410, length = 2 * 44100;  // a second of music
        ASSERT_LT(from + length + 2 * 200, std::min(wav.size(), v.sound.size()));
        int best_lag = 0;
        double best = -1;
        for (int lag = -200; lag <= 200; ++lag) {
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t i = from; i < from + length; ++i) {
                const double a = wav[i] / 32768.0;
                const double b = v.sound[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + 2 * lag)];
                ab += a * b;
                aa += a * a;
                bb += b * b;
            }
            const double c = ab / std::sqrt(aa * bb);
            if (c > best) {
                best = c;
                best_lag = lag;
            }
        }
        EXPECT_GT(best, 0.98) << "the decoded sound follows music.wav";
        EXPECT_LE(std::abs(best_lag), 2) << "samples between the video's sound and music.wav";
    }
}

TEST_F(video_capture, shows_each_frame_as_its_png_capture_enlarged) {
    // 2 video pixels across and 2.4 rows (2, 2, 3, 2, 3) per intro pixel. Frame 30 is in the title's
    // fade from black, where every frame differs from the next; 350 is the title held, 1200 page 1
    // over the background, whose lower part changes colour from each column to the next.
    o.size = {640, 480};
    o.seconds = 18;
    o.every = 10;
    o.out_dir = (dir / "frames").string();
    const std::vector<std::size_t> frames = {30, 350, 1200};
    const auto run = scenes::record_intro(32);
    for (const char* name : {"intro.mp4", "intro.webm"}) {
        SCOPED_TRACE(name);
        o.video_file = (dir / name).string();
        std::string error;
        capture_now(error);
        ASSERT_TRUE(error.empty()) << error;
        const scenes::decoded_video v = scenes::read_video(o.video_file, frames);
        ASSERT_TRUE(v.error.empty()) << v.error;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            char png[16];
            std::snprintf(png, sizeof png, "%06zu.png", frames[i]);
            int width = 0, height = 0;
            const auto frame = read_png(fs::path(o.out_dir) / png, width, height);
            ASSERT_EQ(width * height, layout::screen_bytes) << png;
            ASSERT_EQ(v.pictures[i].size(), 640u * 480u);
            // Lossy coding and the colour's half resolution leave a little, most where the colour
            // changes from one intro pixel to the next; read with the wrong matrix or range, these
            // frames are 7 to 9 steps off.
            EXPECT_LT(mean_difference(v.pictures[i], 640, 480, frame), frames[i] == 1200 ? 5.0 : 1.2) << png;
        }
        // The fade's neighbouring frames are further off: the picture is the frame's own.
        for (const std::uint64_t neighbour : {29, 31}) {
            EXPECT_GT(mean_difference(v.pictures[0], 640, 480, run->frames.rgb_at(neighbour)), 2.0) << neighbour;
        }
    }
}

TEST(video_frame_choice, each_video_frame_shows_the_intro_frame_on_screen_at_its_instant) {
    // A timeline of intro frames as the capture feeds them; each video frame is checked against the
    // intro frame whose span on the virtual clock holds the video frame's instant.
    struct row {
        int fps;
        std::uint64_t video_frames_in_1000_s;
    } rows[] = {{0, hw::refresh_millihertz}, {60, 60000}, {50, 50000}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.fps);
        const capture::frame_rate rate = capture::video_frame_rate(r.fps);
        std::vector<std::uint64_t> shown;  // intro frame of each video frame
        for (std::uint64_t n = 0; n < 2000; ++n)
            for (std::uint64_t m = capture::video_frames_before(n, r.fps); m < capture::video_frames_before(n + 1, r.fps); ++m) {
                ASSERT_EQ(m, shown.size()) << "video frames come in order, none left out";
                shown.push_back(n);
            }
        for (std::uint64_t m = 0; m < shown.size(); ++m) {
            const std::uint64_t instant_us = m * 1'000'000ull * static_cast<std::uint64_t>(rate.den) /
                                             static_cast<std::uint64_t>(rate.num);
            EXPECT_LE(hw::frame_start_us(shown[m]), instant_us) << m;
            EXPECT_GT(hw::frame_start_us(shown[m] + 1), instant_us) << m;
        }
        // No drift: 1000 s of intro frames make exactly 1000 s of video frames.
        EXPECT_EQ(capture::video_frames_before(hw::refresh_millihertz, r.fps), r.video_frames_in_1000_s);
    }
    // The intro's own rate as the exact fraction.
    const capture::frame_rate own = capture::video_frame_rate(0);
    EXPECT_EQ(own.num, 35043);
    EXPECT_EQ(own.den, 500);
}

TEST_F(video_capture, at_60_hz_shows_the_intro_frame_on_screen_at_each_instant) {
    // The title's fade from black changes every frame, so a frame one off is told apart.
    o.fps = 60;
    o.seconds = 1.5;
    o.size = {640, 480};
    o.video_file = (dir / "intro.mp4").string();
    std::string error;
    capture_now(error);
    ASSERT_TRUE(error.empty()) << error;
    const std::vector<std::size_t> wanted = {20, 21, 22, 40, 41, 50};
    const scenes::decoded_video v = scenes::read_video(o.video_file, wanted);
    ASSERT_TRUE(v.error.empty()) << v.error;
    EXPECT_EQ(v.video.rate_num, 60);
    EXPECT_EQ(v.video.rate_den, 1);
    EXPECT_EQ(v.picture_times.size(), 90u);  // 105 intro frames, 1.5 s at 60 Hz
    const auto run = scenes::record_intro(80);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Video frame m at m/60 s shows intro frame floor(m * 70.086 / 60).
        const std::uint64_t expected = wanted[i] * hw::refresh_millihertz / 60000;
        std::uint64_t best = 0;
        double closest = 1e9;
        for (std::uint64_t n = expected - 2; n <= expected + 2; ++n) {
            const double d = mean_difference(v.pictures[i], 640, 480, run->frames.rgb_at(n));
            if (d < closest) {
                closest = d;
                best = n;
            }
        }
        EXPECT_EQ(best, expected) << "video frame " << wanted[i];
        EXPECT_LT(closest, 1.2) << "video frame " << wanted[i];
    }
}

TEST(video_picture, every_intro_pixel_the_same_width_and_rows_in_a_fixed_pattern) {
    for (const capture::video_size size : {capture::video_size{320, 240}, {640, 480}, {1280, 960}, {1600, 1200}}) {
        SCOPED_TRACE(size.width);
        const capture::video_picture p(size);
        const int factor = size.width / layout::screen_width;
        for (int x = 0; x < size.width; ++x) ASSERT_EQ(p.source_column(x), x / factor);
        // Rows per intro row: 1.2 times the factor on average, never more than one apart, and the
        // same for every run of five intro rows.
        std::vector<int> rows(layout::screen_height, 0);
        for (int y = 0; y < size.height; ++y) {
            ASSERT_GE(p.source_row(y), y > 0 ? p.source_row(y - 1) : 0);
            ++rows[static_cast<std::size_t>(p.source_row(y))];
        }
        const int least = 6 * factor / 5, most = (6 * factor + 4) / 5;
        for (std::size_t r = 0; r < layout::screen_height; ++r) {
            EXPECT_TRUE(rows[r] == least || rows[r] == most) << "intro row " << r << ": " << rows[r];
            EXPECT_EQ(rows[r], rows[r % 5]) << "intro row " << r;
        }
    }
}

TEST(video_colours, bt709_limited_range_of_the_dac_extremes) {
    // The reference values of BT.709 in limited range: black and white at 16 and 235, the
    // primaries at their standard codes.
    struct row {
        std::uint32_t rgb;
        capture::yuv expected;
    } rows[] = {
        {0x000000, {16, 128, 128}}, {0xFFFFFF, {235, 128, 128}}, {0xFF0000, {63, 102, 240}},
        {0x00FF00, {173, 42, 26}},  {0x0000FF, {32, 240, 118}},  {0x808080, {126, 128, 128}},
    };
    for (const row& r : rows) {
        const capture::yuv c = capture::bt709_limited(r.rgb);
        EXPECT_EQ(c.y, r.expected.y) << std::hex << r.rgb;
        EXPECT_EQ(c.cb, r.expected.cb) << std::hex << r.rgb;
        EXPECT_EQ(c.cr, r.expected.cr) << std::hex << r.rgb;
    }
}

TEST_F(video_capture, refuses_what_it_cannot_write_and_leaves_no_file) {
    struct row {
        const char* what;
        fs::path file;
        const char* reason;
    } rows[] = {
        {"an extension no container has", dir / "intro.avi", "the name must end in .mp4 (H.264 and AAC), .webm or .mkv"},
        {"a folder that is not there", dir / "no-such-folder" / "intro.mp4", "cannot create"},
        {"a file in place of the folder", dir / "fixture.dat" / "intro.webm", "cannot create"},
    };
    o.seconds = 1;
    for (const row& r : rows) {
        o.video_file = r.file.string();
        std::string error;
        capture_now(error);
        EXPECT_NE(error.find(r.reason), std::string::npos) << r.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << r.what << ": one line";
        EXPECT_FALSE(fs::exists(r.file)) << r.what;
    }

    // An encoder this FFmpeg lacks is named, before any file is made.
    const capture::container lacking{".mp4", "mp4", "no-such-h264-encoder", "H.264", "aac", "AAC"};
    capture::video_writer writer;
    std::string error;
    EXPECT_FALSE(writer.open((dir / "intro.mp4").string(), lacking, {320, 240}, capture::video_frame_rate(0), 44100, error));
    EXPECT_NE(error.find("this FFmpeg has no no-such-h264-encoder encoder for the H.264 that .mp4 needs"), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(dir / "intro.mp4"));
}

TEST_F(video_capture, adds_to_the_frames_and_music_without_changing_them) {
    o.seconds = 14;
    o.every = 200;
    o.out_dir = (dir / "alone").string();
    std::string error;
    capture_now(error);
    ASSERT_TRUE(error.empty()) << error;
    o.out_dir = (dir / "with-video").string();
    o.video_file = (dir / "intro.mp4").string();
    capture_now(error);
    ASSERT_TRUE(error.empty()) << error;
    for (const char* name : {"000400.png", "000800.png", "sheet.png"}) {
        std::ifstream a(dir / "alone" / name, std::ios::binary), b(dir / "with-video" / name, std::ios::binary);
        const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
        EXPECT_FALSE(x.empty()) << name;
        EXPECT_TRUE(x == y) << name;
    }
    // And the music is the same, sample for sample: a capture repeats itself.
    const auto alone = scenes::read_wav(dir / "alone" / "music.wav");
    const auto with_video = scenes::read_wav(dir / "with-video" / "music.wav");
    EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](std::int16_t v) { return v != 0; }));
    EXPECT_TRUE(alone == with_video);
}

}  // namespace
