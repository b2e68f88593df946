// Nothing the intro draws lands past the picture. Buffers and screen memory are whole 64 KiB
// segments, so a 16-bit offset past 63999 stays inside memory the sanitizers see as ours: the last
// 1536 bytes of the screen segment and of each picture buffer hold a pattern that must survive a
// full run through every page and through the whole secret part.
#include <gtest/gtest.h>

#include <string>

#include "bad_data_cases.h"
#include "display/screen.h"
#include "effects/band.h"
#include "keyboard.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"
#include "run_helpers.h"
#include "support/synthetic_data_file.h"
#include "text/page_script.h"
#include "text/typewriter.h"

namespace {

using namespace hardening;

constexpr std::size_t tail_bytes = hw::segment_bytes - layout::screen_bytes;

std::uint8_t pattern_at(std::size_t i) { return static_cast<std::uint8_t>(i * 37 + 11); }

void fill_tail(std::uint8_t* segment) {
    for (std::size_t i = 0; i < tail_bytes; ++i) segment[layout::screen_bytes + i] = pattern_at(i);
}

bool tail_intact(const std::uint8_t* segment) {
    for (std::size_t i = 0; i < tail_bytes; ++i)
        if (segment[layout::screen_bytes + i] != pattern_at(i)) return false;
    return true;
}

struct guarded_run {
    std::string spoiled;  // which segment, and the frame it was found spoiled at
    std::size_t pages = 0;
    bool secret_finished = false;
    int status = -1;
};

// A run whose keys come from `press(frame, pages written so far)`; every frame boundary checks
// the tails of the screen and, once allocated, of the three buffers.
template <typename Keys>
guarded_run run_guarded(Keys keys) {
    hosts::sim::sim_host host;
    host.disk[layout::data_file_name] = test_support::data_file();
    host.frame_limit = 60 * frames_per_minute;
    guarded_run g;
    bool screen_guarded = false;
    bool buffers_guarded = false;
    std::uint16_t last_position = 0;
    host.on_frame = [&](std::uint64_t frame) {
        host.dac_writes.clear();
        auto& d = display::display;
        // The mode set clears the whole segment, so the guard goes in after it.
        if (!screen_guarded && hw::vga.mode == hw::graphics_mode) {
            fill_tail(hw::vga.screen.data());
            screen_guarded = true;
        }
        if (!buffers_guarded && d.text_layer != hw::screen_memory()) {
            for (std::uint8_t* b : {d.font_sheet, d.background, d.text_layer}) fill_tail(b);
            buffers_guarded = true;
        }
        const std::pair<const char*, const std::uint8_t*> segments[] = {
            {"screen", hw::vga.screen.data()},
            {"font sheet", d.font_sheet},
            {"background", d.background},
            {"text layer", d.text_layer}};
        for (const auto& [name, base] : segments) {
            const bool guarded = base == hw::vga.screen.data() ? screen_guarded : buffers_guarded;
            if (guarded && g.spoiled.empty() && !tail_intact(base))
                g.spoiled = std::string(name) + " at frame " + std::to_string(frame);
        }
        if (text::page_script.position != last_position) {
            last_position = text::page_script.position;
            ++g.pages;
        }
        g.secret_finished = text::typewriter.finished == 1;
        keys(frame, g);
    };
    try {
        g.status = run::run_intro(host);
    } catch (const hosts::sim::frame_limit_reached&) {
        g.spoiled = "the run did not end";
    }
    EXPECT_TRUE(screen_guarded);
    EXPECT_TRUE(buffers_guarded);
    return g;
}

TEST(image_bounds, every_page_twice_over_stays_inside_the_text_layer_and_the_screen) {
    const guarded_run g = run_guarded([](std::uint64_t, const guarded_run& run) {
        // ESC while the eleventh page is held: the slide-in and two rounds of all five pages done.
        if (run.pages == 11 && effects::band.row_count == 0) hw::receive_key_byte(scan_esc);
    });
    EXPECT_EQ(g.status, 36);
    EXPECT_EQ(g.pages, 11u);
    EXPECT_EQ(g.spoiled, "");
}

TEST(image_bounds, the_whole_secret_part_and_a_band_period_stay_inside_the_screen) {
    std::uint64_t finished_at = 0;
    const guarded_run g = run_guarded([&](std::uint64_t frame, const guarded_run& run) {
        if (run.pages == 2 && effects::band.row_count == 0) hw::receive_key_byte(scan_space);
        if (effects::band.row_count != 0 && hw::held_key_byte() == scan_space)
            hw::receive_key_byte(static_cast<std::uint8_t>(scan_space | hw::break_bit));
        if (run.secret_finished && finished_at == 0) finished_at = frame;
        // A full period of the band after the last character: every phase of every row.
        if (finished_at != 0 && frame == finished_at + effects::sine_entries) hw::receive_key_byte(scan_esc);
    });
    EXPECT_EQ(g.status, 36);
    EXPECT_TRUE(g.secret_finished);
    EXPECT_EQ(g.spoiled, "");
}

}  // namespace
