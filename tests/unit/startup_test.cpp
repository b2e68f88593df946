// The frame of a run on the simulated machine: its order, the title, holding a screen, the data
// file's length check and the three ways out with their exact console bytes and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/screen.h"
#include "driver/scenes.h"
#include "keyboard.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"
#include "support/console_texts.h"
#include "support/synthetic_data_file.h"

namespace {

using hw::scan_esc;
using hw::scan_space;
using test_support::end_text;
using test_support::memory_failure_text;
using test_support::module_failure_text;

std::vector<std::string> music_names(const hosts::sim::sim_host& host) {
    std::vector<std::string> names;
    for (const auto& call : host.music_calls) names.push_back(call.name);
    return names;
}

std::vector<int> mode_list(const hosts::sim::sim_host& host) {
    std::vector<int> modes;
    for (const auto& m : host.modes) modes.push_back(m.mode);
    return modes;
}

TEST(ways_out, each_ends_with_its_exact_text_and_status_36) {
    struct row {
        const char* what;
        bool data_file;
        int failing_allocation;
        std::string console;
        std::vector<std::string> music;
        std::vector<int> modes;
    };
    const std::vector<std::string> set_up = {"setup", "init", "load"};
    const std::vector<int> both = {0x13, 3};
    const row rows[] = {
        // A missing file is found out on the black graphics screen, before the module is read.
        {"no data file", false, 0, module_failure_text, {"setup", "init"}, both},
        {"first allocation fails", true, 1, memory_failure_text, set_up, both},
        {"second allocation fails", true, 2, memory_failure_text, set_up, both},
        {"third allocation fails", true, 3, memory_failure_text, set_up, both},
    };
    for (const row& r : rows) {
        hosts::sim::sim_host host;
        if (r.data_file) host.disk["tarvelox.dat"] = test_support::data_file();
        if (r.failing_allocation != 0) host.failing_allocations.insert(r.failing_allocation);
        EXPECT_EQ(run::run_intro(host), 36) << r.what;
        EXPECT_EQ(host.console, r.console) << r.what;
        EXPECT_EQ(mode_list(host), r.modes) << r.what;
        EXPECT_EQ(music_names(host), r.music) << r.what;
    }
}

TEST(ways_out, a_failed_allocation_comes_after_the_title_has_faded_to_white) {
    hosts::sim::sim_host host;
    host.disk["tarvelox.dat"] = test_support::data_file();
    host.failing_allocations.insert(3);
    ASSERT_EQ(run::run_intro(host), 36);
    EXPECT_EQ(host.allocations, 3);
    ASSERT_FALSE(host.dac_writes.empty());
    const auto& last = host.dac_writes.back().bytes;
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto v) { return v == 63; }));
    // Only the length check, the module load and the title picture opened the file: the buffers
    // came first.
    EXPECT_EQ(host.opens, 3);
}

TEST(ways_out, esc_during_the_title_fades_to_black_and_releases_the_module_without_stopping_music) {
    hosts::sim::sim_host host;
    host.disk["tarvelox.dat"] = test_support::data_file();
    host.key_byte_at(2, scan_esc);  // held from the fade-in on: seen at the first pass of the hold
    ASSERT_EQ(run::run_intro(host), 36);
    EXPECT_EQ(host.console, end_text);
    EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init", "load", "release"}));
    EXPECT_EQ(mode_list(host), (std::vector<int>{0x13, 3}));
    EXPECT_EQ(host.opens, 3);
    // The fade-in ran to its end before the key was seen, then everything faded to black.
    const auto& last = host.dac_writes.back().bytes;
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto v) { return v == 0; }));
    // Title palette components run to 63, so the fade-in takes 64 passes, the fade-out as many.
    EXPECT_EQ(host.dac_writes.size(), 1u + 64 + 64);
}

TEST(ways_out, an_open_that_fails_after_the_module_load_ends_as_a_corrupted_data_file) {
    for (int failing_open : {3, 4, 5}) {
        hosts::sim::sim_host host;
        host.disk["tarvelox.dat"] = test_support::data_file();
        host.failing_opens.insert(failing_open);
        host.frame_limit = 5000;
        EXPECT_EQ(run::run_intro(host), 36) << "open " << failing_open;
        EXPECT_EQ(host.console, module_failure_text) << "open " << failing_open;
        EXPECT_EQ(host.opens, failing_open);
    }
}

TEST(start_up, opens_the_file_five_times_and_holds_the_title_for_about_eight_seconds) {
    hosts::sim::sim_host host;
    host.disk["tarvelox.dat"] = test_support::data_file();
    std::uint64_t white_frame = 0;
    host.on_frame = [&](std::uint64_t frame) {
        if (white_frame == 0 && hw::vga.dac[0] == 63 && hw::vga.dac[239] == 63) white_frame = frame;
    };
    host.frame_limit = 1200;
    EXPECT_THROW(run::run_intro(host), hosts::sim::frame_limit_reached);
    // The length check, the module, the title, the background, the font sheet.
    EXPECT_EQ(host.opens, 5);
    EXPECT_EQ(host.opened_names, std::vector<std::string>(5, "tarvelox.dat"));
    // 64 frames of fade-in, the hold, 64 frames to white.
    const double seconds = static_cast<double>(white_frame) / 70.086;
    EXPECT_GT(seconds, 6.0 + 1.8);
    EXPECT_LT(seconds, 12.0 + 1.9);
}

struct holding : ::testing::Test {
    hosts::sim::sim_host host;
    void SetUp() override { run::power_on(host); }
};

TEST_F(holding, page_wait_makes_2240_passes_of_two_waits_and_one_key_test) {
    hw::receive_key_byte(30);  // some other key held down all along
    const std::uint64_t start = host.frame();
    driver::page_wait();
    EXPECT_EQ(host.scan_reads, 2240u);
    EXPECT_EQ(host.retrace_waits_seen, 4480u);
    // Four passes fit into one retrace window: 560 windows, the first being the one it starts in.
    EXPECT_EQ(host.frame() - start, 559u);
}

TEST_F(holding, esc_goes_to_shutdown_from_any_pass_including_the_last) {
    for (std::uint64_t frame : {1ull, 300ull, 559ull}) {
        run::power_on(host);
        host.console.clear();
        host.key_byte_at(frame, scan_esc);
        try {
            driver::page_wait();
            ADD_FAILURE() << "page_wait returned with ESC at frame " << frame;
        } catch (const hw::process_end& end) {
            EXPECT_EQ(end.status, 36);
            EXPECT_EQ(host.console, end_text);
        }
    }
}

TEST_F(holding, a_released_key_and_a_space_before_the_pages_do_not_act) {
    host.press(5, scan_esc, 0);  // pressed and released between two key tests: only the break code is seen
    host.press(100, scan_space, 50);
    EXPECT_NO_THROW(driver::page_wait());
    EXPECT_EQ(host.scan_reads, 2240u);
}

TEST(data_file, a_file_shorter_than_the_layout_ends_on_the_black_graphics_screen_and_a_longer_one_reads_whole) {
    struct row {
        const char* what;
        std::size_t size;
        bool whole;
    };
    const row rows[] = {
        {"complete", layout::data_file_bytes, true},
        {"longer than complete", layout::data_file_bytes + 5000, true},
        {"one byte short", layout::data_file_bytes - 1, false},
        {"cut inside the font sheet", layout::font_sheet_offset + 100, false},
        {"cut inside the background", layout::background_picture_offset + 10, false},
        {"cut inside the title", layout::title_picture_offset + 320, false},
        {"cut inside the module", 2000, false},
        {"empty", 0, false},
    };
    const auto reference = test_support::data_file();
    for (const row& r : rows) {
        hosts::sim::sim_host host;
        host.disk["tarvelox.dat"] = test_support::data_file(r.size);
        host.frame_limit = 1000;  // into the main scene's first fade
        if (!r.whole) {
            EXPECT_EQ(run::run_intro(host), 36) << r.what;
            EXPECT_EQ(host.console, module_failure_text) << r.what;
            EXPECT_EQ(mode_list(host), (std::vector<int>{0x13, 3})) << r.what;
            EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init"})) << r.what;
            EXPECT_EQ(host.opens, 1) << r.what;
            EXPECT_TRUE(host.dac_writes.empty()) << r.what;
            continue;
        }
        EXPECT_THROW(run::run_intro(host), hosts::sim::frame_limit_reached) << r.what;
        const auto& d = display::display;
        const auto* bg = reference.data() + layout::background_picture_offset;
        const auto* font = reference.data() + layout::font_sheet_offset;
        EXPECT_TRUE(std::equal(bg, bg + layout::picture_bytes, d.background)) << r.what;
        EXPECT_TRUE(std::equal(font, font + layout::picture_bytes, d.font_sheet)) << r.what;
    }
}

}  // namespace
