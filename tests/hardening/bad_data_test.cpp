// Damaged data files on the simulated host: every regular-file case of the table runs to its
// outcome, with the exact console text, status 36, no hang, and every destination holding exactly
// the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "bad_data_cases.h"
#include "display/screen.h"
#include "keyboard.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"
#include "run_helpers.h"
#include "support/synthetic_data_file.h"

namespace {

using namespace hardening;

// What a fresh simulated DOS block holds before its first fill.
constexpr std::uint8_t fresh_block_byte = 0xCC;
// Far beyond any case's normal course (the first page is up some 1000 frames in).
constexpr std::uint64_t hang_limit = 5000;

struct run_record {
    int status = -1;
    bool hung = false;
    std::array<std::uint8_t, layout::screen_bytes> title_screen{};
    display::palette title_target{};
    std::vector<std::uint8_t> module;
    std::uint64_t dac_fingerprint = 0;
};

// Runs the intro on `file` (or no file) and presses ESC at the first frame the music plays.
run_record run_case(hosts::sim::sim_host& host, const std::optional<std::vector<std::uint8_t>>& file) {
    if (file) host.disk[layout::data_file_name] = *file;
    host.frame_limit = hang_limit;
    run_record r;
    host.on_frame = [&](std::uint64_t frame) {
        // Mid-way through the title's hold: the title picture and palette are on screen and in
        // the target palette, and the module is loaded.
        if (frame == 300) {
            std::copy_n(hw::vga.screen.begin(), layout::screen_bytes, r.title_screen.begin());
            r.title_target = display::display.target;
            r.module = host.music_device.module;
        }
        if (host.music_device.playing) hw::receive_key_byte(scan_esc);
    };
    try {
        r.status = run::run_intro(host);
    } catch (const hosts::sim::frame_limit_reached&) {
        r.hung = true;
    }
    r.dac_fingerprint = fingerprint_dac_writes(host);
    return r;
}

// Bytes [offset, offset + count) of the file, and `before` where the file has ended.
std::vector<std::uint8_t> expected_region(const std::vector<std::uint8_t>& file, std::size_t offset,
                                          std::size_t count, std::uint8_t before) {
    std::vector<std::uint8_t> out(count, before);
    for (std::size_t i = 0; i < count && offset + i < file.size(); ++i) out[i] = file[offset + i];
    return out;
}

std::vector<std::uint8_t> as_vector(const std::uint8_t* data, std::size_t count) {
    return std::vector<std::uint8_t>(data, data + count);
}

TEST(bad_data_files, every_regular_file_case_ends_as_the_table_says) {
    // The file kinds the host's open refuses (no file, a directory, no permission) all reach the
    // intro as a failed open: the start-up tests cover that path, the open path test the refusals.
    for (const bad_data_case& c : bad_data_cases()) {
        if (c.kind != file_kind::regular) continue;
        SCOPED_TRACE(c.name);
        hosts::sim::sim_host host;
        const run_record r = run_case(host, c.bytes);

        ASSERT_FALSE(r.hung) << "still running at frame " << hang_limit;
        EXPECT_EQ(r.status, 36);
        ASSERT_EQ(host.disk.size(), 1u);
        EXPECT_EQ(host.disk.begin()->second, c.bytes) << "the data file changed";
        EXPECT_EQ(host.modes.back().mode, 3);

        if (c.expected == outcome::cut_short) {
            EXPECT_EQ(host.console, module_failure_text);
            ASSERT_EQ(host.modes.size(), 2u) << "the graphics screen was not shown";
            EXPECT_EQ(host.modes.front().mode, 0x13);
            EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init"}));
            EXPECT_EQ(host.opens, 1);
            EXPECT_TRUE(host.dac_writes.empty());
            continue;
        }
        ASSERT_EQ(host.modes.size(), 2u);
        if (c.expected == outcome::corrupted) {
            EXPECT_EQ(host.console, module_failure_text);
            EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init", "load"}));
            EXPECT_EQ(host.opens, 2);
            EXPECT_TRUE(host.dac_writes.empty()) << "the error way out neither fades nor shows anything";
            continue;
        }

        EXPECT_EQ(host.console, end_text);
        EXPECT_EQ(music_names(host),
                  (std::vector<std::string>{"setup", "init", "load", "start", "stop", "release"}));
        EXPECT_EQ(host.opens, 5);
        const auto& f = c.bytes;
        const std::size_t module_read = std::min<std::size_t>(f.size(), layout::module_region_bytes);
        EXPECT_EQ(r.module, std::vector<std::uint8_t>(f.begin(), f.begin() + module_read));
        EXPECT_EQ(as_vector(r.title_screen.data(), layout::screen_bytes),
                  expected_region(f, layout::title_picture_offset, layout::picture_bytes, 0));
        EXPECT_EQ(as_vector(r.title_target.data(), layout::palette_bytes),
                  expected_region(f, layout::title_palette_offset, layout::palette_bytes, 0));
        const auto& d = display::display;
        EXPECT_EQ(as_vector(d.background, layout::picture_bytes),
                  expected_region(f, layout::background_picture_offset, layout::picture_bytes, fresh_block_byte));
        EXPECT_EQ(as_vector(d.background_palette.data(), layout::palette_bytes),
                  expected_region(f, layout::background_palette_offset, layout::palette_bytes, 0));
        EXPECT_EQ(as_vector(d.font_sheet, layout::picture_bytes),
                  expected_region(f, layout::font_sheet_offset, layout::picture_bytes, fresh_block_byte));
    }
}

TEST(bad_data_files, bytes_past_the_complete_file_change_nothing_that_shows) {
    hosts::sim::sim_host complete_host;
    const run_record complete = run_case(complete_host, test_support::data_file());
    for (const bad_data_case& c : bad_data_cases()) {
        if (c.name != "longer_than_complete") continue;
        hosts::sim::sim_host host;
        const run_record longer = run_case(host, c.bytes);
        EXPECT_EQ(longer.dac_fingerprint, complete.dac_fingerprint);
        EXPECT_EQ(host.console, complete_host.console);
        EXPECT_EQ(host.frame(), complete_host.frame());
    }
}

}  // namespace
