// The libretro core driven frame by frame by the tests' own frontend: its pictures and sound
// against the simulated host's run of the same intro, the keys of the keyboard and the joypad, the
// end text and the shutdown, a damaged or missing data file, and a start without content.
#include <gtest/gtest.h>
#include <libretro.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/player/frame_samples.h"
#include "frontend.h"
#include "hardware/scan_codes.h"
#include "simulated_run.h"
#include "support/text_cells.h"

namespace libretro_tests {

namespace {

std::vector<std::uint8_t> built_data_file() {
    std::ifstream in(TARVELOX_BUILT_DATA, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text screen picture read back as characters.
std::vector<std::string> text_of(const picture& p) {
    return test_support::read_text_cells(
        [&](int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + static_cast<std::size_t>(x)] != 0; });
}

void expect_same_run(const frontend& core, const simulated_run& sim) {
    ASSERT_EQ(core.pictures.size(), sim.pictures.size());
    for (std::size_t i = 0; i < sim.pictures.size(); ++i) {
        ASSERT_EQ(core.pictures[i].width, 320u);
        ASSERT_EQ(core.pictures[i].height, 200u);
        ASSERT_TRUE(core.pictures[i].pixels == sim.pictures[i]) << "picture of frame " << i + 1;
    }
    ASSERT_EQ(core.sound.size(), sim.sound.size());
    EXPECT_TRUE(core.sound == sim.sound);
}

}  // namespace

TEST(libretro_core, reports_the_intros_picture_and_sound) {
    frontend core(TARVELOX_CORE);
    ASSERT_TRUE(core.load(built_data_file()));
    EXPECT_DOUBLE_EQ(core.fps, 70.086);
    EXPECT_DOUBLE_EQ(core.sample_rate, 44100);
    EXPECT_FLOAT_EQ(core.aspect, 4.0f / 3.0f);
}

// The title, its fade, the first page and the music's start: every frame and sample as the simulated
// host's, each frame's sound the stereo frames due in it; without sound the same pictures and silence.
TEST(libretro_core, runs_the_intro_as_the_simulated_host_does) {
    constexpr std::uint64_t frames = 1500;
    const simulated_run sim = run_simulated(built_data_file(), frames);
    ASSERT_TRUE(std::any_of(sim.sound.begin(), sim.sound.end(), [](std::int16_t s) { return s != 0; }));
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        frontend core(TARVELOX_CORE);
        core.sound_option = sound ? "on" : "off";
        ASSERT_TRUE(core.load(built_data_file()));
        for (std::uint64_t i = 0; i < frames; ++i) core.run_frame();
        if (sound) {
            expect_same_run(core, sim);
        } else {
            simulated_run silent = sim;
            std::fill(silent.sound.begin(), silent.sound.end(), std::int16_t{0});
            expect_same_run(core, silent);
        }
        EXPECT_EQ(core.frame_sound[0], 629u);
        EXPECT_FALSE(core.shutdown_after);
    }
}

// SPACE on the keyboard or the joypad's A, held a while, takes the run into the secret part as the
// same key byte does on the simulated host.
TEST(libretro_core, space_and_button_a_open_the_secret_part) {
    constexpr std::uint64_t press = 2103, release = 2117, frames = 2400;
    const simulated_run sim = run_simulated(
        built_data_file(), frames,
        {{press, hw::scan_space}, {release, static_cast<std::uint8_t>(hw::scan_space | hw::break_bit)}});
    ASSERT_TRUE(sim.secret_part);
    for (const bool joypad : {false, true}) {
        SCOPED_TRACE(joypad ? "joypad A" : "keyboard SPACE");
        frontend core(TARVELOX_CORE);
        ASSERT_TRUE(core.load(built_data_file()));
        for (std::uint64_t n = 1; n <= frames; ++n) {
            if (n == press || n == release) {
                if (joypad) {
                    core.button(RETRO_DEVICE_ID_JOYPAD_A, n == press);
                } else {
                    core.key(RETROK_SPACE, n == press);
                }
            }
            core.run_frame();
        }
        expect_same_run(core, sim);
    }
}

// ESC or Start fades the picture out and leaves the end text on the text screen, which stays until
// a key is pressed (or for ten seconds) before the core asks the frontend to shut down.
TEST(libretro_core, esc_and_start_end_with_the_end_text_then_a_shutdown) {
    struct ending {
        const char* name;
        bool joypad;
        bool key_after;  // a key pressed while the end text shows
    };
    for (const ending& e : {ending{"ESC, waited out", false, false}, ending{"Start, then a key", true, true}}) {
        SCOPED_TRACE(e.name);
        frontend core(TARVELOX_CORE);
        ASSERT_TRUE(core.load(built_data_file()));
        std::size_t ended_at = 0;
        for (std::size_t n = 1; n <= 2000 && !core.shutdown_after; ++n) {
            if (n == 100 || n == 110) {
                if (e.joypad) {
                    core.button(RETRO_DEVICE_ID_JOYPAD_START, n == 100);
                } else {
                    core.key(RETROK_ESCAPE, n == 100);
                }
            }
            if (ended_at != 0 && e.key_after && n == ended_at + 5) core.key(RETROK_RETURN, true);
            core.run_frame();
            if (ended_at == 0 && core.pictures.back().width == 640) ended_at = n;
        }
        ASSERT_NE(ended_at, 0u) << "no text screen";
        ASSERT_TRUE(core.shutdown_after);
        // The fade takes its frames first.
        EXPECT_GT(ended_at, 150u);
        // Ten seconds are 700 frames, the first of them the one the run ended in.
        EXPECT_EQ(*core.shutdown_after, e.key_after ? ended_at + 5 : ended_at + 699);
        const picture& last = core.pictures.back();
        ASSERT_EQ(last.height, 400u);
        EXPECT_EQ(text_of(last), test_support::text_rows_of({"", "Hohoo! Intro released 5.11.1993",
                                                             "To kontak us, find the secret-bart (tosi hanka-la!)"}));
        EXPECT_TRUE(std::all_of(core.sound.end() - 2 * 629 * 100, core.sound.end(), [](std::int16_t s) { return s == 0; }));
    }
}

// A damaged data file (cut short, the module's bytes spoiled), a missing one, and the data file
// from the system folder when the frontend starts the core without content: the intro's own message
// on the text screen at once and a clean end, or the title as from content.
TEST(libretro_core, finds_the_data_file_or_says_what_the_intro_says) {
    const std::vector<std::uint8_t> data = built_data_file();
    const std::filesystem::path folder = scratch_path("libretro-system");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tarvelox.dat", std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                                    static_cast<std::streamsize>(data.size()));
    const std::filesystem::path empty = scratch_path("libretro-empty");
    std::filesystem::create_directories(empty);
    std::vector<std::uint8_t> spoiled = data;
    std::fill_n(spoiled.begin(), 1084, std::uint8_t{0xff});

    struct start {
        const char* name;
        std::optional<std::vector<std::uint8_t>> content;
        std::optional<std::string> system_folder;
        bool title;  // else the message
    };
    const start starts[] = {
        {"content cut short", std::vector<std::uint8_t>(data.begin(), data.begin() + 100000), std::nullopt, false},
        {"the module spoiled", spoiled, std::nullopt, false},
        {"no content, the system folder's file", std::nullopt, folder.string(), true},
        {"no content, an empty system folder", std::nullopt, empty.string(), false},
        {"no content, no system folder", std::nullopt, std::nullopt, false},
    };
    const simulated_run sim = run_simulated(data, 300);
    for (const start& s : starts) {
        SCOPED_TRACE(s.name);
        frontend core(TARVELOX_CORE);
        core.system_folder = s.system_folder;
        ASSERT_TRUE(core.load(s.content));
        if (s.title) {
            for (int i = 0; i < 300; ++i) core.run_frame();
            expect_same_run(core, sim);
            continue;
        }
        core.run_frame();
        ASSERT_EQ(core.pictures.back().width, 640u);
        ASSERT_EQ(core.pictures.back().height, 400u);
        EXPECT_EQ(text_of(core.pictures.back()), test_support::text_rows_of({"Data file corrupted !"}));
        core.key(RETROK_SPACE, true);
        core.run_frame();
        EXPECT_EQ(core.shutdown_after, std::optional<std::size_t>{2});
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(empty);
}

// A state saved in the secret part, with SPACE's press and release behind it, and loaded again in the
// same run or after a fresh start of the core: the frames and the music after it are the run's own.
TEST(libretro_core, a_loaded_state_goes_on_as_the_run_did) {
    constexpr std::size_t press = 2103, release = 2117, saved_at = 2150, after = 300;
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "loaded after a fresh start" : "loaded in the same run");
        std::vector<std::uint8_t> state;
        std::vector<picture> pictures;
        std::vector<std::int16_t> sound;
        const auto load_and_compare = [&](frontend& core) {
            core.pictures.clear();
            core.sound.clear();
            ASSERT_TRUE(core.load_state(state));
            for (std::size_t n = 0; n < after; ++n) core.run_frame();
            ASSERT_EQ(core.pictures.size(), after);
            for (std::size_t i = 0; i < after; ++i) ASSERT_TRUE(core.pictures[i].pixels == pictures[i].pixels) << i;
            EXPECT_TRUE(core.sound == sound);
        };
        {
            frontend core(TARVELOX_CORE);
            ASSERT_TRUE(core.load(built_data_file()));
            for (std::size_t n = 1; n <= saved_at + after; ++n) {
                if (n == press || n == release) core.key(RETROK_SPACE, n == press);
                core.run_frame();
                if (n == saved_at) state = core.save_state();
            }
            ASSERT_FALSE(state.empty());
            pictures.assign(core.pictures.end() - after, core.pictures.end());
            const std::size_t samples_after = 2 * (hosts::samples_before_frame(saved_at + after, 44100) -
                                                   hosts::samples_before_frame(saved_at, 44100));
            sound.assign(core.sound.end() - static_cast<std::ptrdiff_t>(samples_after), core.sound.end());
            if (!fresh) {
                load_and_compare(core);
                continue;
            }
        }
        frontend core(TARVELOX_CORE);
        ASSERT_TRUE(core.load(built_data_file()));
        load_and_compare(core);
    }
}

}  // namespace libretro_tests
