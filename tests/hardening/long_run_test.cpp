// Hours of virtual time on the simulated host: the pages keep their order and content, the secret
// part's band stays in phase and wraps, nothing grows, and keys other than ESC and SPACE never act.
#include <gtest/gtest.h>

#include <random>

#include "allocated_bytes.h"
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

constexpr std::size_t built_in_pages = 5;
// Heap growth allowed between the end of the warm-up and the end of a run: a leak of one byte per
// page or per frame would pass it many times over.
constexpr std::size_t heap_slack_bytes = 16 * 1024;

struct page_shown {
    std::uint16_t position;  // script position after the page was written
    std::uint64_t layer;     // fingerprint of the text layer it was written into
};

TEST(long_runs, two_hours_of_pages_keep_their_order_and_the_heap_stays_flat) {
    hosts::sim::sim_host host;
    host.disk[layout::data_file_name] = test_support::data_file();
    const std::uint64_t warm_up = 10 * frames_per_minute;
    host.frame_limit = 120 * frames_per_minute;
    std::vector<page_shown> pages;
    pages.reserve(4096);
    std::size_t heap_after_warm_up = 0;
    std::size_t heap_at_end = 0;
    std::uint16_t last_position = 0;
    host.on_frame = [&](std::uint64_t frame) {
        host.dac_writes.clear();
        if (text::page_script.position != last_position) {
            last_position = text::page_script.position;
            pages.push_back({last_position, fingerprint(display::display.text_layer, layout::screen_bytes)});
        }
        if (frame == warm_up) heap_after_warm_up = allocated_bytes();
        if (frame + 1 == host.frame_limit) heap_at_end = allocated_bytes();
    };
    EXPECT_THROW(run::run_intro(host), hosts::sim::frame_limit_reached) << "the pages ended without a key";

    // A page takes some 650 frames: two hours hold over 700 of them.
    ASSERT_GT(pages.size(), 700u);
    for (std::size_t i = 0; i < built_in_pages; ++i)
        for (std::size_t j = i + 1; j < built_in_pages; ++j) EXPECT_NE(pages[i].layer, pages[j].layer);
    for (std::size_t i = built_in_pages; i < pages.size(); ++i) {
        ASSERT_EQ(pages[i].position, pages[i % built_in_pages].position) << "page " << i;
        ASSERT_EQ(pages[i].layer, pages[i % built_in_pages].layer) << "page " << i;
    }
    EXPECT_EQ(music_names(host), (std::vector<std::string>{"setup", "init", "load", "start"}));
    EXPECT_TRUE(host.console.empty());
    EXPECT_LE(heap_at_end, heap_after_warm_up + heap_slack_bytes);
}

TEST(long_runs, an_hour_of_the_secret_part_keeps_the_band_in_phase_and_the_picture_periodic) {
    hosts::sim::sim_host host;
    host.disk[layout::data_file_name] = test_support::data_file();
    host.frame_limit = 60 * frames_per_minute;
    std::uint64_t secret_from = 0;
    std::uint64_t wraps = 0;
    std::uint16_t last_phase = 0;
    bool band_broken = false;
    std::uint64_t finished_at = 0;
    std::uint16_t finished_position = 0;
    bool typewriter_moved_after_end = false;
    std::vector<std::uint64_t> pictures_at_phase_500;
    std::size_t heap_after_warm_up = 0;
    std::size_t heap_at_end = 0;
    host.on_frame = [&](std::uint64_t frame) {
        host.dac_writes.clear();
        // SPACE while the first page is held.
        if (secret_from == 0 && host.music_device.playing) hw::receive_key_byte(scan_space);
        if (secret_from == 0 && effects::band.row_count == effects::band_rows) {
            secret_from = frame;
            hw::receive_key_byte(static_cast<std::uint8_t>(scan_space | hw::break_bit));
            last_phase = effects::band.phase[0];
        }
        if (secret_from == 0) return;
        const auto& phase = effects::band.phase;
        for (std::size_t r = 0; r < effects::band_rows; ++r) {
            if (phase[r] >= effects::sine_entries ||
                (phase[r] + effects::sine_entries - phase[0]) % effects::sine_entries != 2 * r)
                band_broken = true;
        }
        if (phase[0] < last_phase) ++wraps;
        last_phase = phase[0];
        if (finished_at == 0 && text::typewriter.finished == 1) {
            finished_at = frame;
            finished_position = text::typewriter.position;
        }
        if (finished_at != 0) {
            if (text::typewriter.position != finished_position) typewriter_moved_after_end = true;
            if (phase[0] == 500) pictures_at_phase_500.push_back(fingerprint(hw::vga.screen.data(), layout::screen_bytes));
        }
        if (frame == secret_from + 10 * frames_per_minute) heap_after_warm_up = allocated_bytes();
        if (frame + 1 == host.frame_limit) heap_at_end = allocated_bytes();
    };
    EXPECT_THROW(run::run_intro(host), hosts::sim::frame_limit_reached) << "the secret part ended without ESC";

    ASSERT_NE(secret_from, 0u) << "SPACE did not open the secret part";
    EXPECT_FALSE(band_broken) << "a phase left 0..999 or a row fell out of step with row 0";
    const std::uint64_t secret_frames = host.frame_limit - secret_from;
    // One phase step per frame: a wrap every 1000 frames.
    EXPECT_GE(wraps, secret_frames / effects::sine_entries - 1);
    EXPECT_LE(wraps, secret_frames / effects::sine_entries + 1);
    ASSERT_NE(finished_at, 0u) << "the secret script never reached its end";
    EXPECT_EQ(finished_position, text::built_in_secret_script.size());
    EXPECT_FALSE(typewriter_moved_after_end);
    // The band repeats every 1000 frames and the typed text stays: the whole picture repeats.
    ASSERT_GT(pictures_at_phase_500.size(), 200u);
    for (std::uint64_t p : pictures_at_phase_500) ASSERT_EQ(p, pictures_at_phase_500.front());
    EXPECT_LE(heap_at_end, heap_after_warm_up + heap_slack_bytes);
}

// Every set-1 key but ESC and SPACE, going down and coming up, at seeded random frames before
// `until`, except during [quiet_from, quiet_to) where a test's own key must be seen.
void mash_keys(hosts::sim::sim_host& host, std::uint64_t until, std::uint64_t quiet_from, std::uint64_t quiet_to) {
    std::mt19937 rng(0x5eed);
    std::vector<std::uint8_t> codes;
    for (std::uint8_t make = 2; make <= 88; ++make) {
        if (make == scan_space) continue;
        codes.push_back(make);
        codes.push_back(static_cast<std::uint8_t>(make | hw::break_bit));
    }
    std::uniform_int_distribution<std::size_t> pick(0, codes.size() - 1);
    std::uniform_int_distribution<std::uint64_t> gap(1, 40);
    for (std::uint64_t at = gap(rng); at < until; at += gap(rng)) {
        if (at >= quiet_from && at < quiet_to) continue;
        host.key_byte_at(at, codes[pick(rng)]);
    }
}

TEST(long_runs, mashed_keys_other_than_esc_and_space_never_act) {
    struct mash_case {
        const char* name;
        std::uint64_t space_at;  // 0: no SPACE
    };
    // SPACE lands in the third page's hold, some 2500 frames in.
    const mash_case cases[] = {{"pages", 0}, {"secret part", 2500}};
    const std::uint64_t esc_at = 10 * frames_per_minute;
    for (const mash_case& c : cases) {
        SCOPED_TRACE(c.name);
        struct record {
            int status;
            std::string console;
            std::uint64_t dac;
            std::uint64_t end_frame;
            std::vector<std::uint64_t> music_frames;
            std::uint16_t band_rows;
        };
        auto run = [&](bool mash) {
            hosts::sim::sim_host host;
            host.disk[layout::data_file_name] = test_support::data_file();
            if (c.space_at != 0) host.press(c.space_at, scan_space, 100);
            host.press(esc_at, scan_esc, 100);
            if (mash) mash_keys(host, esc_at, c.space_at, c.space_at + 100);
            record r{};
            r.status = run::run_intro(host);
            r.console = host.console;
            r.dac = fingerprint_dac_writes(host);
            r.end_frame = host.frame();
            for (const auto& call : host.music_calls) r.music_frames.push_back(call.frame);
            r.band_rows = effects::band.row_count;
            return r;
        };
        const record calm = run(false);
        const record mashed = run(true);
        EXPECT_EQ(calm.status, 36);
        EXPECT_EQ(calm.console, end_text);
        EXPECT_EQ(calm.band_rows, c.space_at != 0 ? effects::band_rows : 0u);
        EXPECT_GT(calm.end_frame, esc_at);
        // Seen within its hold, then the fade to black.
        EXPECT_LT(calm.end_frame, esc_at + 100 + 70);
        EXPECT_EQ(mashed.status, calm.status);
        EXPECT_EQ(mashed.console, calm.console);
        EXPECT_EQ(mashed.dac, calm.dac) << "a mashed key changed what was shown";
        EXPECT_EQ(mashed.end_frame, calm.end_frame);
        EXPECT_EQ(mashed.music_frames, calm.music_frames);
        EXPECT_EQ(mashed.band_rows, calm.band_rows);
    }
}

}  // namespace
