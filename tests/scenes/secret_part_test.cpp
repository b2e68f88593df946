// The secret part on the simulated host: entered from a held page, from the key test between pages
// and from a SPACE held since the title, never from a tap during a text fade; the typewriter and the
// band in its frame loop; the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "hardware/scan_codes.h"
#include "scene_fixture.h"
#include "support/console_texts.h"
#include "text/typewriter.h"

namespace {

using scenes::fade;

using hw::scan_esc;
using hw::scan_space;

// The plain run's fades, to place keys by: title in, to white, from white, first fade out, then the
// first page's fade in and fade out.
struct timeline {
    // Filled in the constructor body, when run already exists. The fades point into the DAC writes
    // of run's host, so both are kept together.
    std::vector<fade> fades;
    std::unique_ptr<scenes::intro_run> run = scenes::record_intro(1700);
    timeline() { fades = scenes::fades_of(run->host); }
    // A frame 100 after the title's fade in has ended, used to place keys while the title stands.
    std::uint64_t title_held() const { return fades.at(0).last_frame + 100; }
    const fade& page1_in() const { return fades.at(4); }
    const fade& page1_out() const { return fades.at(5); }
};

// Recorded on first use and then shared by the tests, which only read it, so the 1700 frames are
// run once.
const timeline& plain() {
    static const timeline t;
    return t;
}

// One sample of the typewriter and of the band's first phase, taken at a frame boundary.
struct typed {
    std::uint64_t frame;
    std::uint16_t position;
    std::uint8_t finished;
    std::uint16_t phase_0;
};

// A run that enters the secret part through `keys`, keeping the typewriter's course frame by frame.
struct secret_run {
    std::unique_ptr<scenes::intro_run> run;
    std::vector<typed> course;
    std::vector<fade> fades;
    std::vector<std::uint8_t> background = scenes::picture(scenes::background_pixel);

    // The whole run happens inside record_intro, so the member run is still null while the probe
    // is called. The probe may therefore touch only course and the global scene state, and fades
    // can be split only afterwards.
    secret_run(std::uint64_t frames, const std::function<void(hosts::sim::sim_host&)>& keys) {
        run = scenes::record_intro(frames, [&](scenes::intro_run& r) {
            keys(r.host);
            r.frames.probe = [this](std::uint64_t frame) {
                // The typewriter and the band are globals that a later run changes again, so their
                // values are copied out here while this run is going.
                course.push_back({frame, text::typewriter.position, text::typewriter.finished, effects::band.phase[0]});
            };
        });
        fades = scenes::fades_of(run->host);
    }
    const std::vector<std::uint8_t>& screen(std::uint64_t frame) const { return *run->frames.at(frame).screen; }
    // The background with the band as draw_band leaves it at phases 2r.
    std::vector<std::uint8_t> with_fresh_band() const {
        // Row r has phase 2r, so row 10 is filled from column 0 up to and including
        // edge_column(20). Adding 16 moves a pixel to the next block of 16 colours, from 16..31 to
        // 32..47, which is the block the highlight fades act on.
        auto s = background;
        for (std::uint16_t r = 0; r < layout::screen_height; ++r)
            for (int c = 0; c <= effects::edge_column(static_cast<std::uint16_t>(2 * r)); ++c)
                s[static_cast<std::size_t>(r * layout::screen_width + c)] = static_cast<std::uint8_t>(s[static_cast<std::size_t>(r * layout::screen_width + c)] + 16);
        return s;
    }
};

// What one fader pass does to a block: each component moves by one towards its target and stays
// once there. From 10 towards 12 gives 11, from 63 towards 0 gives 62, and 12 towards 12 stays 12.
// The first block of a fade is compared with this, as it is written after the first step.
std::array<std::uint8_t, 48> one_step(std::array<std::uint8_t, 48> from, const std::array<std::uint8_t, 48>& to) {
    for (std::size_t j = 0; j < 48; ++j)
        from[j] = static_cast<std::uint8_t>(from[j] + (to[j] > from[j]) - (to[j] < from[j]));
    return from;
}

// SPACE while page 1 is held, ESC long after the secret script has been typed.
const secret_run& from_held_page() {
    // Shared by several tests, which must leave it unchanged. Its eight fades are the plain run's
    // first five, then the text out (5), the band in (6) and the fade to black (7).
    static const secret_run r(3500, [](hosts::sim::sim_host& host) {
        host.press(plain().page1_in().last_frame + 100, scan_space);
        host.press(plain().page1_in().last_frame + 1700, scan_esc);
    });
    return r;
}

TEST(secret_part, entered_from_a_held_page_fades_the_text_out_first_then_fades_the_band_in) {
    const auto& r = from_held_page();
    ASSERT_GE(r.fades.size(), 8u);
    const fade& out = r.fades[5];
    const fade& in = r.fades[6];
    EXPECT_EQ(scenes::highlight_of(out.first()), one_step(scenes::highlight_block(), scenes::base_block()))
        << "the page's text starts from its own colours";
    EXPECT_EQ(scenes::highlight_of(out.last()), scenes::base_block());
    // The reference picture is taken just after page 1 has faded in. It must differ from the bare
    // background, or the loop below would also pass with no text on the screen.
    const auto page = r.screen(r.fades[4].last_frame + 1);
    ASSERT_NE(page, r.background);
    // Starts one frame after the first block, because a recorded screen is the one found when its
    // frame was entered.
    for (std::uint64_t f = out.first_frame + 1; f <= out.last_frame; ++f)
        ASSERT_EQ(r.screen(f), page) << "the page's text stays on the screen while it fades, frame " << f;

    EXPECT_EQ(scenes::highlight_of(in.first()), one_step(scenes::base_block(), scenes::highlight_block()));
    EXPECT_EQ(scenes::highlight_of(in.last()), scenes::highlight_block());
    const auto band = r.with_fresh_band();
    // Comparing with the same picture throughout also shows that the band does not move until its
    // fade in is over.
    for (std::uint64_t f = in.first_frame + 1; f <= in.last_frame; ++f)
        ASSERT_EQ(r.screen(f), band) << "the band, drawn in full on the bare background, fades in; frame " << f;
}

TEST(secret_part, entered_at_the_key_test_between_pages_starts_on_the_bare_background) {
    // The key goes down two frames into page 1's fade out and is held for 80 frames, so that it is
    // still down when the port is read after the fade. Page 1's own fade out stays in the list,
    // which puts the secret part's fades at 6 and 7 instead of 5 and 6.
    const secret_run r(2000, [](hosts::sim::sim_host& host) { host.press(plain().page1_out().first_frame + 2, scan_space, 80); });
    ASSERT_GE(r.fades.size(), 8u);
    const fade& page_out = r.fades[5];
    EXPECT_EQ(page_out.first_frame, plain().page1_out().first_frame) << "page 1 ran its course";
    const fade& out = r.fades[6];
    const fade& in = r.fades[7];
    // The highlight block already shows the base colours; the fade out starts from its own colours.
    EXPECT_EQ(scenes::highlight_of(out.first()), one_step(scenes::highlight_block(), scenes::base_block()));
    EXPECT_EQ(scenes::highlight_of(out.last()), scenes::base_block());
    // Page 1's text is already gone here, so this fade out changes colours only and the picture
    // has to be the bare background throughout.
    for (std::uint64_t f = out.first_frame + 1; f <= out.last_frame; ++f)
        ASSERT_EQ(r.screen(f), r.background) << "frame " << f;
    EXPECT_EQ(scenes::highlight_of(in.last()), scenes::highlight_block());
    EXPECT_EQ(r.screen(in.last_frame), r.with_fresh_band());
    // No ESC was sent, so the secret part has to be still going when the limit comes.
    EXPECT_TRUE(r.run->hit_limit);
}

TEST(secret_part, types_one_byte_per_frame_and_the_band_keeps_moving_after_the_text_ends) {
    const auto& r = from_held_page();
    const std::size_t script_bytes = text::built_in_secret_script.size();
    // The first sample with a byte typed marks the start of the frame loop. It must read exactly
    // 1, otherwise a step was made between two boundaries without being seen.
    const auto loop_start = std::find_if(r.course.begin(), r.course.end(), [](const typed& t) { return t.position > 0; });
    ASSERT_NE(loop_start, r.course.end());
    EXPECT_EQ(loop_start->position, 1);
    EXPECT_GT(loop_start->frame, r.fades[6].last_frame);
    std::uint64_t finished_at = 0;
    // Compares each sample with the next one and stops at the fade to black, after which the loop
    // no longer steps.
    for (auto it = loop_start; it + 1 != r.course.end() && it->frame < r.fades[7].first_frame; ++it) {
        const auto& next = *(it + 1);
        // The position stops at the script's length: a script of 5 bytes gives 1, 2, 3, 4, 5, 5.
        // The finished flag has to turn to 1 in the same sample that reaches the length.
        ASSERT_EQ(next.position, std::min<std::size_t>(it->position + 1, script_bytes)) << "frame " << next.frame;
        ASSERT_EQ(next.finished, next.position == script_bytes ? 1 : 0) << "frame " << next.frame;
        // The phase wraps from 999 to 0.
        ASSERT_EQ(next.phase_0, (it->phase_0 + 1) % 1000) << "the band steps every frame, frame " << next.frame;
        if (next.finished == 1 && finished_at == 0) finished_at = next.frame;
    }
    ASSERT_NE(finished_at, 0u) << "the script ended before ESC";
    // Both ends count: with the first byte seen at frame 100 and a script of 5 bytes, the end is
    // seen at 104, and 104 - 100 + 1 = 5.
    EXPECT_EQ(finished_at - loop_start->frame + 1, script_bytes) << "one step per byte";

    // After the end: the text stays as it is, the band goes on moving.
    int band_moves = 0;
    // The bound on f + 1 keeps both compared frames before the fade to black.
    for (std::uint64_t f = finished_at + 1; f + 1 < r.fades[7].first_frame; ++f) {
        const auto &a = r.screen(f), &b = r.screen(f + 1);
        // Only columns from 80 rightwards must stand still. Whole screens are compared below to
        // count the band's moves, and as the right part is equal, a difference can only lie left
        // of column 80.
        for (int row = 0; row < layout::screen_height; ++row)
            ASSERT_TRUE(std::equal(a.begin() + row * layout::screen_width + 80, a.begin() + row * layout::screen_width + layout::screen_width, b.begin() + row * layout::screen_width + 80))
                << "text area changed, frame " << f + 1;
        band_moves += a != b;
    }
    EXPECT_GT(band_moves, 0);
    // Phases count modulo 1000, so two pictures 1000 frames apart match once the text has stopped.
    // ESC has to come late enough for both frames to fall before the end.
    EXPECT_EQ(r.screen(finished_at + 100), r.screen(finished_at + 1100)) << "the band's whole picture repeats every 1000 frames";
}

TEST(secret_part, esc_ends_with_the_fade_to_black_the_end_text_status_36_and_the_music_stopped) {
    const auto& r = from_held_page();
    EXPECT_FALSE(r.run->hit_limit);
    EXPECT_EQ(r.run->status, 36);
    EXPECT_EQ(r.run->host.console, test_support::end_text);
    std::vector<std::string> calls;
    for (const auto& c : r.run->host.music_calls) calls.push_back(c.name);
    // The exact list also fixes the order, and shows that entering the secret part neither
    // restarts the music nor loads it again.
    EXPECT_EQ(calls, (std::vector<std::string>{"setup", "init", "load", "start", "stop", "release"}));
    EXPECT_FALSE(r.run->host.music_device.playing);
    ASSERT_EQ(r.fades.size(), 8u);
    const fade& black = r.fades[7];
    // The last block is the one that repeats, so the colours have settled at black.
    EXPECT_TRUE(std::all_of(black.last().begin(), black.last().end(), [](std::uint8_t v) { return v == 0; }));
    EXPECT_LE(black.first_frame, plain().page1_in().last_frame + 1700 + 1) << "ESC is seen within a frame";
    // Mode 3 is the VGA's 80-column text mode. It may be set only once the fade is done, or the
    // picture would vanish before it was black.
    EXPECT_EQ(r.run->host.modes.back().mode, 3);
    EXPECT_GE(r.run->host.modes.back().frame, black.last_frame);
}

TEST(secret_part, space_inside_the_scene_changes_nothing) {
    const auto& quiet = from_held_page();
    // Uses the same opening SPACE and the same ESC as the quiet run, so any difference must come
    // from the extra presses between them.
    const secret_run pressed(3500, [](hosts::sim::sim_host& host) {
        const auto held = plain().page1_in().last_frame;
        host.press(held + 100, scan_space);
        for (const std::uint64_t at : {250u, 400u, 620u, 900u}) host.press(held + at, scan_space, 30);
        host.key_byte_at(held + 1600, scan_space);  // still down when ESC comes
        host.press(held + 1700, scan_esc);
    });
    ASSERT_EQ(pressed.run->status, quiet.run->status);
    ASSERT_EQ(pressed.run->frames.last_frame(), quiet.run->frames.last_frame());
    // Equal last frames are asserted first, so the loop covers both runs in full. Screen and DAC
    // are compared separately, which catches a change that the palette would hide.
    for (std::uint64_t f = 1; f <= quiet.run->frames.last_frame(); ++f) {
        ASSERT_EQ(pressed.screen(f), quiet.screen(f)) << "frame " << f;
        ASSERT_EQ(*pressed.run->frames.at(f).dac, *quiet.run->frames.at(f).dac) << "frame " << f;
    }
}

TEST(secret_part, space_during_the_title_does_nothing) {
    const auto& quiet = plain();
    const auto pressed = scenes::record_intro(1700, [](scenes::intro_run& r) { r.host.press(plain().title_held(), scan_space); });
    ASSERT_TRUE(pressed->hit_limit);
    // Equal counts are asserted before the loop, which uses one index for both lists. Comparing
    // the frames as well as the bytes shows that the key did not shift the timing either.
    ASSERT_EQ(pressed->host.dac_writes.size(), quiet.run->host.dac_writes.size());
    for (std::size_t i = 0; i < quiet.run->host.dac_writes.size(); ++i) {
        EXPECT_EQ(pressed->host.dac_writes[i].frame, quiet.run->host.dac_writes[i].frame) << "DAC write " << i;
        EXPECT_EQ(pressed->host.dac_writes[i].bytes, quiet.run->host.dac_writes[i].bytes) << "DAC write " << i;
    }
    EXPECT_EQ(*pressed->frames.at(1699).screen, *quiet.run->frames.at(1699).screen);
}

// The intro reads the port while a page is held and once after its text fades out, never during
// the text's fades: a tap that falls wholly inside one is missed, and the pages go on.
TEST(secret_part, a_space_tapped_during_a_text_fade_is_missed) {
    // The shared plain run stops at frame 1700, so a longer one is recorded to see that the pages
    // still go on after the missed tap.
    const auto quiet = scenes::record_intro(2300);
    for (const fade* during : {&plain().page1_in(), &plain().page1_out()}) {
        // The tap goes down 4 frames into the fade and lasts 8, so it is up again by frame 12. A
        // fade of at least 20 frames contains it wholly.
        ASSERT_GE(during->last_frame - during->first_frame, 20u);
        const std::uint64_t at = during->first_frame + 4;
        SCOPED_TRACE("a tap at frame " + std::to_string(at) + ", in the fade of frames " + std::to_string(during->first_frame) + ".." +
                     std::to_string(during->last_frame));
        const auto tapped = scenes::record_intro(2300, [at](scenes::intro_run& r) { r.host.press(at, scan_space, 8); });
        ASSERT_TRUE(tapped->hit_limit);
        ASSERT_EQ(tapped->host.dac_writes.size(), quiet->host.dac_writes.size());
        for (std::size_t i = 0; i < quiet->host.dac_writes.size(); ++i) {
            ASSERT_EQ(tapped->host.dac_writes[i].frame, quiet->host.dac_writes[i].frame) << "DAC write " << i;
            ASSERT_EQ(tapped->host.dac_writes[i].bytes, quiet->host.dac_writes[i].bytes) << "DAC write " << i;
        }
        ASSERT_EQ(*tapped->frames.at(2299).screen, *quiet->frames.at(2299).screen);
    }
}

TEST(secret_part, a_space_held_from_the_title_opens_it_when_the_first_page_is_shown) {
    const secret_run r(2500, [](hosts::sim::sim_host& host) {
        // Only the key's make code is sent here, so SPACE counts as down until its release code,
        // the scan code with bit 7 set, comes 40 frames after page 1 has faded in.
        host.key_byte_at(plain().title_held(), scan_space);
        host.key_byte_at(plain().page1_in().last_frame + 40, scan_space | 0x80);
    });
    ASSERT_GE(r.fades.size(), 7u);
    // The first five fades begin when they do in the plain run, so the held key neither skips nor
    // shortens anything before page 1 is shown.
    for (std::size_t i = 0; i <= 4; ++i) EXPECT_EQ(r.fades[i].first_frame, plain().fades[i].first_frame) << "fade " << i;
    // Page 1 faded in; its first pass of page_wait saw SPACE: the secret part's fade out follows at once.
    EXPECT_EQ(scenes::highlight_of(r.fades[4].last()), scenes::highlight_block());
    EXPECT_LE(r.fades[5].first_frame, r.fades[4].last_frame + 2);
    EXPECT_EQ(scenes::highlight_of(r.fades[5].last()), scenes::base_block());
    EXPECT_EQ(r.screen(r.fades[6].first_frame + 1), r.with_fresh_band());
    EXPECT_LT(scenes::music_call_frame(r.run->host, "start"), r.fades[5].first_frame) << "the music plays on";
    // The last sample has a byte typed, so the run got past both fades and into the typing loop.
    EXPECT_GT(r.course.back().position, 0);
}

}  // namespace
