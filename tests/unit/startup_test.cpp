// The frame of a run on the simulated machine: its order, the title, holding a screen and the
// three ways out with their exact console bytes and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/screen.h"
#include "driver/scenes.h"
#include "keyboard.h"
#include "run_intro.h"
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

std::vector<std::string> music_names(const sim::sim_host& host) {
    std::vector<std::string> names;
    for (const auto& call : host.music_calls) names.push_back(call.name);
    return names;
}

std::vector<int> mode_list(const sim::sim_host& host) {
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
    };
    const std::vector<std::string> set_up = {"setup", "init", "load"};
    const row rows[] = {
        {"no data file", false, 0, module_failure_text, {"setup", "init"}},
        {"first allocation fails", true, 1, memory_failure_text, set_up},
        {"second allocation fails", true, 2, memory_failure_text, set_up},
        {"third allocation fails", true, 3, memory_failure_text, set_up},
    };
    for (const row& r : rows) {
        sim::sim_host host;
        if (r.data_file) host.files["tarvelox.dat"] = test_support::data_file();
        if (r.failing_allocation != 0) host.failing_allocations.insert(r.failing_allocation);
        EXPECT_EQ(sim::run_intro(host), 36) << r.what;
        EXPECT_EQ(host.console, r.console) << r.what;
        EXPECT_EQ(mode_list(host), (std::vector<int>{0x13, 3})) << r.what;
        EXPECT_EQ(music_names(host), r.music) << r.what;
    }
}

TEST(ways_out, a_failed_allocation_comes_after_the_title_has_faded_to_white) {
    sim::sim_host host;
    host.files["tarvelox.dat"] = test_support::data_file();
    host.failing_allocations.insert(3);
    ASSERT_EQ(sim::run_intro(host), 36);
    EXPECT_EQ(host.allocations, 3);
    ASSERT_FALSE(host.dac_writes.empty());
    const auto& last = host.dac_writes.back().bytes;
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto v) { return v == 63; }));
    // Only the module load and the title picture opened the file: the buffers came first.
    EXPECT_EQ(host.opens, 2);
}

TEST(ways_out, esc_during_the_title_fades_to_black_and_releases_the_module_without_stopping_music) {
    sim::sim_host host;
    host.files["tarvelox.dat"] = test_support::data_file();
    host.key_byte_at(2, scan_esc);  // held from the fade-in on: seen at the first pass of the hold
    ASSERT_EQ(sim::run_intro(host), 36);
    EXPECT_EQ(host.console, end_text);
    EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init", "load", "release"}));
    EXPECT_EQ(mode_list(host), (std::vector<int>{0x13, 3}));
    EXPECT_EQ(host.opens, 2);
    // The fade-in ran to its end before the key was seen, then everything faded to black.
    const auto& last = host.dac_writes.back().bytes;
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto v) { return v == 0; }));
    // Title palette components run to 63, so the fade-in takes 64 passes, the fade-out as many.
    EXPECT_EQ(host.dac_writes.size(), 1u + 64 + 64);
}

TEST(ways_out, an_open_that_fails_after_the_module_load_ends_as_a_corrupted_data_file) {
    for (int failing_open : {2, 3, 4}) {
        sim::sim_host host;
        host.files["tarvelox.dat"] = test_support::data_file();
        host.failing_opens.insert(failing_open);
        host.frame_limit = 5000;
        EXPECT_EQ(sim::run_intro(host), 36) << "open " << failing_open;
        EXPECT_EQ(host.console, module_failure_text) << "open " << failing_open;
        EXPECT_EQ(host.opens, failing_open);
    }
}

TEST(start_up, opens_the_file_four_times_and_holds_the_title_for_about_eight_seconds) {
    sim::sim_host host;
    host.files["tarvelox.dat"] = test_support::data_file();
    std::uint64_t white_frame = 0;
    host.on_frame = [&](std::uint64_t frame) {
        if (white_frame == 0 && hw::vga.dac[0] == 63 && hw::vga.dac[239] == 63) white_frame = frame;
    };
    host.frame_limit = 1200;
    EXPECT_THROW(sim::run_intro(host), sim::frame_limit_reached);
    EXPECT_EQ(host.opens, 4);
    EXPECT_EQ(host.opened_names, std::vector<std::string>(4, "tarvelox.dat"));
    // 64 frames of fade-in, the hold, 64 frames to white.
    const double seconds = static_cast<double>(white_frame) / 70.086;
    EXPECT_GT(seconds, 6.0 + 1.8);
    EXPECT_LT(seconds, 12.0 + 1.9);
}

struct holding : ::testing::Test {
    sim::sim_host host;
    void SetUp() override { sim::power_on(host); }
};

TEST_F(holding, page_wait_makes_2240_passes_of_two_waits_and_one_key_test) {
    hw::keyboard.last_byte = 30;  // some other key held down all along
    const std::uint64_t start = host.frame();
    driver::page_wait();
    EXPECT_EQ(host.scan_reads, 2240u);
    EXPECT_EQ(host.retrace_waits_seen, 4480u);
    // Four passes fit into one retrace window: 560 windows, the first being the one it starts in.
    EXPECT_EQ(host.frame() - start, 559u);
}

TEST_F(holding, esc_goes_to_shutdown_from_any_pass_including_the_last) {
    for (std::uint64_t frame : {1ull, 300ull, 559ull}) {
        sim::power_on(host);
        host.console.clear();
        host.key_byte_at(frame, scan_esc);
        try {
            driver::page_wait();
            ADD_FAILURE() << "page_wait returned with ESC at frame " << frame;
        } catch (const sim::process_end& end) {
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

TEST(data_file, short_files_leave_the_rest_of_each_destination_as_it_was) {
    struct row {
        const char* what;
        std::size_t size;
        bool title_complete, background_complete, font_complete;
    };
    const row rows[] = {
        {"complete", layout::data_file_bytes, true, true, true},
        {"longer than complete", layout::data_file_bytes + 5000, true, true, true},
        {"cut inside the font sheet", layout::font_sheet_offset + 100, true, true, false},
        {"cut inside the background", layout::background_picture_offset + 10, true, false, false},
        {"cut inside the title", layout::title_picture_offset + 320, false, false, false},
    };
    const auto reference = test_support::data_file();
    for (const row& r : rows) {
        sim::sim_host host;
        host.files["tarvelox.dat"] = test_support::data_file(r.size);
        host.frame_limit = 1000;  // into the main scene's first fade
        EXPECT_THROW(sim::run_intro(host), sim::frame_limit_reached) << r.what;
        const auto& d = display::display;
        const auto* bg = reference.data() + layout::background_picture_offset;
        const auto* font = reference.data() + layout::font_sheet_offset;
        EXPECT_EQ(std::equal(bg, bg + layout::picture_bytes, d.background), r.background_complete) << r.what;
        EXPECT_EQ(std::equal(font, font + layout::picture_bytes, d.font_sheet), r.font_complete) << r.what;
        // Past the end of the file a fresh buffer keeps what it held and the palette its zeros.
        if (!r.background_complete) {
            EXPECT_EQ(d.background[layout::picture_bytes - 1], 0xCC) << r.what;
            EXPECT_EQ(d.background_palette[layout::palette_bytes - 1], 0) << r.what;
        }
        if (!r.title_complete) {
            EXPECT_TRUE(std::all_of(d.background_palette.begin(), d.background_palette.end(),
                                    [](auto v) { return v == 0; }))
                << r.what;
        }
    }
}

}  // namespace
