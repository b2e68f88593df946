// How a video ends: a run that the intro ends closes on text mode's screen with what it printed,
// held two seconds, and make video's ESC comes while a page is fully shown, so its video ends on
// the fade from a page and the end text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "capture/capture_run.h"
#include "capture/frame_timing.h"
#include "capture/video_picture.h"
#include "capture_folder.h"
#include "common/picture/text_screen.h"
#include "hardware/scan_codes.h"
#include "layout.h"
#include "scene_fixture.h"
#include "support/console_texts.h"
#include "support/text_cells.h"
#include "vga_clock.h"
#include "video_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t held_frames = 140;  // 2 s at 70.086 Hz

std::uint64_t frame_at(double seconds) {
    return static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(hw::refresh_millihertz) / 1000.0));
}

// A 640x480 video picture read as text mode's 80x25 cells: each text screen row from the first
// video row that shows it, each dot lit when brighter than a third of the text's grey.
std::vector<std::string> cells_of(const std::vector<std::uint32_t>& picture) {
    using hosts::picture::text_screen;
    const capture::video_picture layout_of({640, 480}, text_screen::width, text_screen::height);
    std::vector<int> video_row(text_screen::height, -1);
    for (int r = 479; r >= 0; --r) video_row[static_cast<std::size_t>(layout_of.source_row(r))] = r;
    return test_support::read_text_cells([&](int x, int y) {
        const int r = video_row[static_cast<std::size_t>(y)];
        return r >= 0 && ((picture[static_cast<std::size_t>(r * 640 + x)] >> 8) & 0xFF) > 0x38;
    });
}

int brightest(const std::vector<std::uint32_t>& picture) {
    int most = 0;
    for (const std::uint32_t p : picture)
        for (int shift = 0; shift <= 16; shift += 8) most = std::max(most, static_cast<int>((p >> shift) & 0xFF));
    return most;
}

struct clean_end : scenes::capture_folder {};

TEST_F(clean_end, a_run_the_intro_ends_closes_on_text_modes_screen_held_two_seconds) {
    // ESC while the title is held: the fade to black, then the end text, at the intro's rate and
    // re-timed to 60 Hz. A module the player refuses: the black of the mode switch, then the error
    // exit's message.
    std::vector<std::uint8_t> refused = scenes::data_file();
    std::fill_n(refused.begin(), layout::module_region_bytes, std::uint8_t{0});
    std::ofstream(dir / "no-module.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(refused.data()), static_cast<std::streamsize>(refused.size()));
    struct row {
        const char* what;
        int fps;
        bool esc;
        fs::path data;
        capture::ending how;
        std::vector<std::string> lines;
    } rows[] = {
        {"ESC", 0, true, dir / "fixture.dat", capture::ending::shutdown,
         {"", "Hohoo! Intro released 5.11.1993", "To kontak us, find the secret-bart (tosi hanka-la!)"}},
        {"ESC at 60 Hz", 60, true, dir / "fixture.dat", capture::ending::shutdown,
         {"", "Hohoo! Intro released 5.11.1993", "To kontak us, find the secret-bart (tosi hanka-la!)"}},
        {"a refused module", 0, false, dir / "no-module.dat", capture::ending::error_exit, {"Data file corrupted !"}},
    };
    o.size = {640, 480};
    o.seconds = 10;
    o.video_file = (dir / "end.mp4").string();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        o.fps = r.fps;
        o.data_file = r.data.string();
        o.keys.clear();
        if (r.esc) o.keys.push_back({2.0, hw::scan_esc, 0.2});
        capture::outcome result;
        std::string error;
        ASSERT_TRUE(capture::run_capture(o, result, error)) << error;
        EXPECT_EQ(result.how, r.how);
        ASSERT_LT(result.frames, frame_at(o.seconds)) << "the intro ended before the time limit";
        // The intro's frames up to the one it ended in, then the text screen: the capture stops there.
        const std::uint64_t text_from = capture::video_frames_before(result.frames + 1, r.fps);
        EXPECT_EQ(result.video_frames, capture::video_frames_before(result.frames + 1 + held_frames, r.fps));

        const std::vector<std::size_t> wanted = {text_from - 1, text_from, result.video_frames - 1};
        const scenes::decoded_video v = scenes::read_video(o.video_file, wanted);
        ASSERT_TRUE(v.error.empty()) << v.error;
        ASSERT_EQ(v.picture_times.size(), result.video_frames);
        EXPECT_LT(brightest(v.pictures[0]), 24) << "black before text mode";
        EXPECT_EQ(cells_of(v.pictures[1]), test_support::text_rows_of(r.lines)) << "the text screen's first picture";
        EXPECT_EQ(cells_of(v.pictures[2]), test_support::text_rows_of(r.lines)) << "the video's last picture";
        // The sound goes on, silent, to the end of the last picture.
        const capture::frame_rate rate = capture::video_frame_rate(r.fps);
        const double video_seconds = static_cast<double>(result.video_frames) * rate.den / rate.num;
        EXPECT_NEAR(static_cast<double>(v.sound.size() / 2) / 44100.0, video_seconds, static_cast<double>(rate.den) / rate.num);
        const std::size_t hold_from = 2 * static_cast<std::size_t>(static_cast<double>(result.frames + 2) * 44100 / 70.086);
        float loudest = 0;
        for (std::size_t i = hold_from; i < v.sound.size(); ++i) loudest = std::max(loudest, std::abs(v.sound[i]));
        EXPECT_LT(loudest, 1e-3f) << "silence under the end text";
    }

    // A run stopped by the time limit still ends there, on the intro's picture.
    o.fps = 0;
    o.data_file = (dir / "fixture.dat").string();
    o.keys.clear();
    o.seconds = 3;
    capture::outcome result;
    std::string error;
    ASSERT_TRUE(capture::run_capture(o, result, error)) << error;
    EXPECT_EQ(result.how, capture::ending::time_limit);
    EXPECT_EQ(result.video_frames, frame_at(3));
}

TEST(make_video, presses_esc_in_the_middle_of_a_page_fully_shown) {
    // make video's ESC, from the Makefile. The intro's timing is its own, not the data file's, so the
    // fixture's run has the same pages at the same frames as the built data file's.
    const std::uint64_t esc = frame_at(TARVELOX_VIDEO_ESC);
    const auto left_alone = scenes::record_intro(esc + 71);
    ASSERT_LT(scenes::music_call_frame(left_alone->host, "start"), esc) << "past the title: the pages";
    // Unchanged for a second before and after: a page held, not a fade nor the gap between pages
    // (which takes about a second, from one page's fade out to the next page's fade in).
    EXPECT_EQ(left_alone->frames.rgb_at(esc - 70), left_alone->frames.rgb_at(esc));
    EXPECT_EQ(left_alone->frames.rgb_at(esc + 70), left_alone->frames.rgb_at(esc));

    const auto ended = scenes::record_intro(esc + 200, [&](scenes::intro_run& r) { r.host.press(esc, hw::scan_esc); });
    EXPECT_NE(ended->frames.rgb_at(esc + 3), ended->frames.rgb_at(esc)) << "the fade starts at once";
    EXPECT_EQ(ended->status, 36);
    EXPECT_EQ(ended->host.console, test_support::end_text);
}

}  // namespace
