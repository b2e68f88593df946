// The capture tool on the fixture data file: pictures by frame number, the music in step with the
// frames, the way a run ended, and the command line's refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "capture_folder.h"
#include "capture/capture_run.h"
#include "driver/data_file.h"
#include "vga_clock.h"
#include "capture/options.h"
#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;

// Puts the output folder inside the fixture's temporary folder, so the base TearDown removes
// pictures and music along with the data file. The base SetUp has to run as well, because it
// writes that data file and points the options at it.
struct capture_tool : scenes::capture_folder {
    void SetUp() override {
        capture_folder::SetUp();
        o.out_dir = (dir / "out").string();
    }
    std::vector<std::int16_t> wav_samples() const { return scenes::read_wav(fs::path(o.out_dir) / "music.wav"); }
};

// Checks one run from three sides: the counts the tool reports, the files it leaves, and the
// samples in music.wav. The expected music start comes from a separate recording of the intro, not
// from the capture's own figures.
TEST_F(capture_tool, writes_every_nth_frame_and_music_in_step_with_the_frames) {
    o.seconds = 16;  // past the slide-in and the music start
    o.every = 100;
    capture::outcome result;
    std::string error;
    ASSERT_TRUE(capture::run_capture(o, result, error)) << error;
    EXPECT_EQ(result.how, capture::ending::time_limit);
    // 16 * 70.086 is 1121.376, and only whole frames count.
    EXPECT_EQ(result.frames, 1121u);  // 16 s at 70.086 Hz
    // Frames 100, 200 and so on up to 1100; frame 1200 would lie past the end.
    EXPECT_EQ(result.pictures, 11u);
    for (int n = 100; n <= 1100; n += 100) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", n);
        EXPECT_TRUE(fs::exists(fs::path(o.out_dir) / name)) << name;
    }
    EXPECT_TRUE(fs::exists(fs::path(o.out_dir) / "sheet.png"));

    // One sample frame per 1/44100 s of virtual time, silent until the frame the music started in.
    const auto samples = wav_samples();
    // Multiplying before dividing keeps the precision: 1121 * 44100 * 1000 / 70086 gives 705363
    // sample frames. The file holds two samples for each, hence the doubling below.
    const std::uint64_t expected = result.frames * 44100 * 1000 / hw::refresh_millihertz;
    ASSERT_EQ(samples.size(), 2 * expected);
    const auto run = scenes::record_intro(1121);
    const std::uint64_t start = scenes::music_call_frame(run->host, "start");
    // Also guards the iterator arithmetic below: a start frame under 1121 keeps silent_until
    // within the samples.
    ASSERT_LT(start, 1121u);
    // The doubling stays outside the division, so the boundary falls on an even index, between two
    // stereo pairs, and silent_until / 2 is again an exact count of sample frames.
    const std::size_t silent_until = 2 * (start * 44100 * 1000 / hw::refresh_millihertz);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(silent_until),
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(silent_until), samples.end(),
                            [](std::int16_t s) { return s != 0; }));
    EXPECT_EQ(result.music_frames, expected - silent_until / 2) << "music from the frame music_start came in";
}

// Both rows share one data file, and the second overwrites its start, so the row that needs a
// readable module has to come first.
TEST_F(capture_tool, tells_how_the_run_ended) {
    struct row {
        const char* what;
        std::vector<capture::key_press> keys;
        bool garbage_module;
        capture::ending how;
    } rows[] = {
        {"ESC during the title", {{2.0, 1, 0.2}}, false, capture::ending::shutdown},
        {"a module the player cannot read", {}, true, capture::ending::error_exit},
    };
    for (const row& r : rows) {
        // Opening for both input and output keeps the rest of the file. Only the first 19 + 2000
        // bytes change, so the pictures, palettes and font keep their offsets and only the module
        // is spoilt.
        if (r.garbage_module) {
            std::fstream f(o.data_file, std::ios::binary | std::ios::in | std::ios::out);
            f.write("NOT A MODULE AT ALL", 19);
            // 37 is odd, so the low byte of i * 37 runs through all 256 values before it repeats.
            for (int i = 0; i < 2000; ++i) f.put(static_cast<char>(i * 37));
        }
        o.keys = r.keys;
        o.seconds = 10;
        capture::outcome result;
        std::string error;
        ASSERT_TRUE(capture::run_capture(o, result, error)) << r.what << ": " << error;
        EXPECT_EQ(result.how, r.how) << r.what;
        // 36 is the code of "$", which dos_print leaves in AL and dos_end_process passes on as the
        // status; both endings give it, so only result.how tells them apart.
        EXPECT_EQ(result.status, 36) << r.what;
        // Ten seconds hold 700 whole frames, so a smaller count shows that the run ended by itself
        // and not at the time limit.
        EXPECT_LT(result.frames, 700u) << r.what;
        EXPECT_EQ(result.music_frames, 0u) << r.what;
    }
}

// Each row is a command line with part of the message it must give. Among the sizes, 4160x3120 is
// 13 times 320x240 and is refused, although 12 times is accepted in the next test. The huge height
// is 2^62 + 240: four times it wraps in 64 bits to 960, which equals 3 * 320, so a plain ratio
// check would let it pass.
TEST(capture_options, refuse_bad_values_with_a_reason) {
    struct row {
        std::vector<std::string> args;
        const char* reason;
    } rows[] = {
        {{}, "--out DIR or --video FILE is required"},
        {{"--out", "d", "--every", "0"}, "--every must be a whole number"},
        {{"--out", "d", "--every", "2x"}, "--every must be a whole number"},
        {{"--out", "d", "--seconds", "0"}, "--seconds must be a number above 0"},
        {{"--out", "d", "--seconds", "4000"}, "--seconds must be a number above 0"},
        {{"--out", "d", "--key", "5"}, "--key needs SECONDS:NAME[:HOLD]"},
        {{"--out", "d", "--key", "x:esc"}, "--key time must be"},
        {{"--out", "d", "--key", "5:128"}, "--key name must be"},
        {{"--out", "d", "--key", "5:enter"}, "--key name must be"},
        {{"--out", "d", "--key", "5:esc:-1"}, "--key hold must be"},
        {{"--out", "d", "--data"}, "--data needs a value"},
        {{"--out", "d", "--frames", "3"}, "unknown option '--frames'"},
        {{"--video", "v.mp4", "--size", "1440x1080"}, "cannot show every pixel the same width"},
        {{"--video", "v.mp4", "--size", "1280x720"}, "cannot show every pixel the same width"},
        {{"--video", "v.mp4", "--size", "4160x3120"}, "cannot show every pixel the same width"},
        {{"--video", "v.mp4", "--size", "0x0"}, "cannot show every pixel the same width"},
        // A height whose four times wraps to three times the width's is still far too tall.
        {{"--video", "v.mp4", "--size", "320x4611686018427388144"}, "cannot show every pixel the same width"},
        {{"--video", "v.mp4", "--size", "1280"}, "--size needs WIDTHxHEIGHT"},
        {{"--video", "v.mp4", "--size", "x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--video", "v.mp4", "--fps", "30"}, "--fps must be 60 or 50"},
        {{"--video", ""}, "--video needs a file name"},
        {{"--video", "v.mp4", "--every", "5"}, "--every and --scale choose the frame pictures"},
        {{"--video", "v.mp4", "--scale"}, "--every and --scale choose the frame pictures"},
        {{"--out", "d", "--size", "640x480"}, "--size and --fps shape the video"},
        {{"--out", "d", "--fps", "60"}, "--size and --fps shape the video"},
    };
    for (const row& r : rows) {
        // The parser expects the program's name first, as main receives it. The pointers that
        // follow point into r.args, which outlives the call.
        std::vector<char*> argv{const_cast<char*>("tarvelox-capture")};
        for (const auto& a : r.args) argv.push_back(const_cast<char*>(a.c_str()));
        std::string error;
        EXPECT_FALSE(capture::parse_options(static_cast<int>(argv.size()), argv.data(), error));
        // Looks for a part of the message, so a row can leave out the wording around its reason.
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
}

// Covers sizes from 320x240 up to 3840x2880, and the values left when an option is absent:
// 1280x960 for the size and 0 for the rate.
TEST(capture_options, read_the_video_and_its_shape) {
    struct row {
        std::vector<std::string> args;
        int width, height, fps;
    } rows[] = {
        {{"--video", "v.mp4"}, 1280, 960, 0},
        {{"--video", "v.mkv", "--size", "1600x1200", "--fps", "50"}, 1600, 1200, 50},
        {{"--video", "v.webm", "--size", "320x240", "--fps", "60", "--out", "d"}, 320, 240, 60},
        {{"--video", "v.mp4", "--size", "3840x2880"}, 3840, 2880, 0},
    };
    for (const row& r : rows) {
        std::vector<char*> argv{const_cast<char*>("tarvelox-capture")};
        for (const auto& a : r.args) argv.push_back(const_cast<char*>(a.c_str()));
        std::string error;
        const auto o = capture::parse_options(static_cast<int>(argv.size()), argv.data(), error);
        ASSERT_TRUE(o) << error;
        // Every row begins with --video, so its second argument is the file name.
        EXPECT_EQ(o->video_file, r.args[1]);
        EXPECT_EQ(o->size.width, r.width);
        EXPECT_EQ(o->size.height, r.height);
        EXPECT_EQ(o->fps, r.fps);
    }
}

// Gives --key three times, once for each form: a name alone, a name with a hold time, and a bare
// make code. The keys must come back in command-line order.
TEST(capture_options, read_keys_and_defaults) {
    std::vector<std::string> args{"tarvelox-capture", "--out", "d", "--key", "1.5:space", "--key", "30:esc:1", "--key", "7:17"};
    std::vector<char*> argv;
    // The strings are not const here, so data() yields the writable pointers that argv needs
    // without a cast.
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    const auto o = capture::parse_options(static_cast<int>(argv.size()), argv.data(), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->every, 35u);
    EXPECT_TRUE(o->data_file.empty()) << "looked for as the program does";
    EXPECT_FALSE(o->scale);
    EXPECT_TRUE(o->video_file.empty());
    ASSERT_EQ(o->keys.size(), 3u);
    EXPECT_EQ(o->keys[0].make_code, 57);
    EXPECT_DOUBLE_EQ(o->keys[0].at_seconds, 1.5);
    // No hold was given for this key, so this is the default; the second key's explicit 1 replaces
    // it.
    EXPECT_DOUBLE_EQ(o->keys[0].hold_seconds, 0.2);
    EXPECT_EQ(o->keys[1].make_code, 1);
    EXPECT_DOUBLE_EQ(o->keys[1].hold_seconds, 1.0);
    // A number in place of a name is taken as the make code itself.
    EXPECT_EQ(o->keys[2].make_code, 17);
}

}  // namespace
