// A whole run without keys on the fixture data file: what the screen shows at the key moments,
// the order of the main scene's operations, and how long each thing lasts in frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "layout.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "scene_fixture.h"

namespace {

using scenes::fade;

constexpr double frames_per_second = 70.086;
constexpr std::uint64_t run_frames = 5400;  // the title, the set-up and six pages

// Fades of a run without keys: title in, to white, from white, the first text_fade_out, then for
// every page its fade in and its fade out.
enum : std::size_t { title_in, to_white, from_white, first_fade_out, first_page };
std::size_t page_in(std::size_t page) { return first_page + 2 * (page - 1); }
std::size_t page_out(std::size_t page) { return page_in(page) + 1; }

struct plain_run {
    std::unique_ptr<scenes::intro_run> run;
    std::vector<fade> fades;
    std::vector<std::uint64_t> blacks;
    std::uint64_t phases_set_at = ~0ull;  // the first frame boundary that saw init_band_phases done
    std::vector<std::uint8_t> background = scenes::picture(scenes::background_pixel);

    plain_run() {
        run = scenes::record_intro(run_frames, [this](scenes::intro_run& r) {
            r.frames.probe = [this](std::uint64_t frame) {
                if (phases_set_at == ~0ull && effects::band.phase[199] == 398) phases_set_at = frame;
            };
        });
        fades = scenes::fades_of(run->host);
        blacks = scenes::black_colour_0_frames(run->host);
    }

    const std::vector<std::uint8_t>& screen(std::uint64_t frame) const { return *run->frames.at(frame).screen; }
    // Pixels where the screen memory differs from the background: the page's text.
    std::set<std::size_t> text_mask(std::uint64_t frame) const {
        std::set<std::size_t> mask;
        const auto& s = screen(frame);
        for (std::size_t i = 0; i < layout::screen_bytes; ++i)
            if (s[i] != background[i]) mask.insert(i);
        return mask;
    }
};

const plain_run& the_run() {
    static const plain_run r;
    return r;
}

TEST(normal_run, keeps_running_through_six_pages) {
    const auto& r = the_run();
    EXPECT_TRUE(r.run->hit_limit);
    ASSERT_GE(r.fades.size(), page_in(6) + 1) << "six pages within " << run_frames << " frames";
    EXPECT_EQ(r.blacks.size(), 212u);
}

TEST(normal_run, shows_the_title_then_white_then_the_background_with_its_flat_lower_part) {
    const auto& r = the_run();
    const auto title = scenes::seen(scenes::picture(scenes::title_pixel), scenes::title_palette());
    EXPECT_EQ(r.run->frames.rgb_at(r.fades[title_in].last_frame + 20), title) << "title fully faded in";

    const auto white = r.run->frames.rgb_at(r.fades[to_white].last_frame + 1);
    EXPECT_TRUE(std::all_of(white.begin(), white.end(), [](std::uint32_t p) { return p == 0xFFFFFF; }));

    auto expected = scenes::seen(r.background, scenes::background_palette());
    std::fill(expected.begin() + 40000, expected.end(), scenes::rgb(scenes::background_palette(), scenes::flat_colour));
    EXPECT_EQ(r.run->frames.rgb_at(r.fades[from_white].last_frame + 1), expected) << "background faded in";
    // Nothing of the picture shows before: the screen already holds it while the fade runs.
    for (std::uint64_t f = r.fades[from_white].first_frame + 1; f <= r.fades[from_white].last_frame; ++f) {
        const auto& s = r.screen(f);
        ASSERT_TRUE(std::equal(s.begin(), s.begin() + 40000, r.background.begin())) << "frame " << f;
        ASSERT_TRUE(std::all_of(s.begin() + 40000, s.end(), [](std::uint8_t v) { return v == scenes::flat_colour; }))
            << "frame " << f;
    }
}

TEST(normal_run, the_strip_moves_in_from_the_right_over_the_flat_lower_part) {
    const auto& r = the_run();
    const auto& pal = scenes::background_palette();
    const std::uint32_t flat = scenes::rgb(pal, scenes::flat_colour);
    for (const int k : {1, 20, 41, 70, 105}) {
        const auto frame = r.blacks[2 * static_cast<std::size_t>(k)] + 1;
        const auto shown = r.run->frames.rgb_at(frame);
        const int column = 319 - 3 * k, width = std::min(layout::screen_width - column, 124);
        for (int c = 0; c < column; ++c) ASSERT_EQ(shown[static_cast<std::size_t>(179 * layout::screen_width + c)], flat) << k << " " << c;
        for (int c = column; c < column + width; ++c)
            ASSERT_EQ(shown[static_cast<std::size_t>(179 * layout::screen_width + c)],
                      scenes::rgb(pal, scenes::background_pixel(3 + c - column, 179)))
                << "step " << k << " column " << c;
        for (int c = 0; c < layout::screen_width; ++c) ASSERT_EQ(shown[static_cast<std::size_t>(199 * layout::screen_width + c)], flat) << k << " " << c;
    }
}

TEST(normal_run, each_page_shows_its_text_and_then_the_bare_background_and_page_1_follows_page_5) {
    const auto& r = the_run();
    const auto& pal = scenes::background_palette();
    const auto bare = scenes::seen(r.background, pal);
    std::vector<std::set<std::size_t>> masks;
    for (std::size_t page = 1; page <= 6; ++page) {
        const fade& in = r.fades[page_in(page)];
        const fade& out = r.fades[page_out(page)];
        const auto held = in.last_frame + 100;
        masks.push_back(r.text_mask(held));
        ASSERT_FALSE(masks.back().empty()) << "page " << page;
        const auto shown = r.run->frames.rgb_at(held);
        const auto faded = r.run->frames.rgb_at(out.last_frame + 1);
        int visible = 0;
        for (const std::size_t i : masks.back()) {
            if (i >= 40000) continue;  // over the lower part, text is not in the base block
            ASSERT_EQ(shown[i], scenes::rgb(pal, static_cast<std::uint8_t>(r.background[i] + 16))) << page << " " << i;
            ASSERT_EQ(faded[i], bare[i]) << "page " << page << ": text still seen after its fade out, pixel " << i;
            ++visible;
        }
        EXPECT_GT(visible, 0) << "page " << page;
        // Between this page and the next, the screen is the background again before the next overlay.
        bool restored = false;
        for (std::uint64_t f = out.last_frame + 1; f <= r.fades[page_in(page) + 2].first_frame; ++f)
            restored = restored || r.screen(f) == r.background;
        EXPECT_TRUE(restored) << "after page " << page;
    }
    for (std::size_t a = 0; a < 5; ++a)
        for (std::size_t b = a + 1; b < 5; ++b) EXPECT_NE(masks[a], masks[b]) << "pages " << a + 1 << " and " << b + 1;
    EXPECT_EQ(masks[5], masks[0]) << "the sixth page is page 1 again";
}

TEST(normal_run, main_scene_runs_its_set_up_in_order_and_starts_the_music_after_the_slide_in) {
    const auto& r = the_run();
    const auto& host = r.run->host;

    // The direct load to white comes between the fade to white and the fade from white.
    std::vector<const hosts::sim::dac_block*> loads;
    for (const auto& w : host.dac_writes)
        if (w.bytes.size() == 180) loads.push_back(&w);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(std::all_of(loads[1]->bytes.begin(), loads[1]->bytes.end(), [](std::uint8_t v) { return v == 63; }));
    EXPECT_GE(loads[1]->frame, r.fades[to_white].last_frame);
    EXPECT_LE(loads[1]->frame, r.fades[from_white].first_frame);
    EXPECT_EQ(r.fades[from_white].last(), std::vector<std::uint8_t>(scenes::background_palette().begin(),
                                                                    scenes::background_palette().begin() + 240));

    // The band's phases are set after the fade from white and before the slide-in.
    EXPECT_GT(r.phases_set_at, r.fades[from_white].last_frame);
    EXPECT_LE(r.phases_set_at, r.blacks.front() + 1);

    // text_fade_out: the highlight block from its own colours to the base block's.
    auto one_step = scenes::highlight_block();
    const auto base = scenes::base_block();
    for (std::size_t j = 0; j < 48; ++j)
        one_step[j] = static_cast<std::uint8_t>(one_step[j] + (base[j] > one_step[j]) - (base[j] < one_step[j]));
    EXPECT_EQ(scenes::highlight_of(r.fades[first_fade_out].first()), one_step);
    EXPECT_EQ(scenes::highlight_of(r.fades[first_fade_out].last()), base);

    // Then the slide-in, with nothing else reaching the DAC, then the music, then the first page.
    EXPECT_GT(r.blacks.front(), r.fades[first_fade_out].last_frame);
    EXPECT_LT(r.blacks.back(), r.fades[first_page].first_frame);
    const auto start = scenes::music_call_frame(host, "start");
    EXPECT_GE(start, r.blacks.back());
    EXPECT_LE(start, r.fades[first_page].first_frame);
    EXPECT_EQ(r.screen(start), r.background) << "the slide-in ended with show_background";
    std::vector<std::string> calls;
    for (const auto& c : host.music_calls) calls.push_back(c.name);
    EXPECT_EQ(calls, (std::vector<std::string>{"setup", "init", "load", "start"}));

    // The first page: laid over the screen before its fade in, unchanged while it is held.
    const fade& in = r.fades[first_page];
    const auto mask = r.text_mask(in.first_frame + 1);
    EXPECT_FALSE(mask.empty());
    for (std::uint64_t f = in.first_frame + 1; f <= r.fades[first_page + 1].last_frame; f += 7)
        ASSERT_EQ(r.text_mask(f), mask) << "frame " << f;
    for (const auto& w : host.dac_writes)
        EXPECT_FALSE(w.frame > in.last_frame && w.frame < r.fades[first_page + 1].first_frame) << "DAC written while held";
}

TEST(normal_run, holds_fades_and_slide_in_last_the_frames_they_should) {
    const auto& r = the_run();
    const auto seconds = [](std::uint64_t frames) { return static_cast<double>(frames) / frames_per_second; };

    const auto title_hold = r.fades[to_white].first_frame - r.fades[title_in].last_frame;
    EXPECT_GE(seconds(title_hold), 6.0);
    EXPECT_LE(seconds(title_hold), 12.0);
    for (std::size_t page = 1; page <= 5; ++page) {
        const auto hold = r.fades[page_out(page)].first_frame - r.fades[page_in(page)].last_frame;
        EXPECT_GE(seconds(hold), 6.0) << "page " << page;
        EXPECT_LE(seconds(hold), 12.0) << "page " << page;
        EXPECT_EQ(hold, title_hold) << "page " << page << ": the same 2240 passes";
    }

    // A fader pass is one frame: black to white (64 passes) just under a second.
    for (const fade& f : r.fades) EXPECT_EQ(f.last_frame - f.first_frame + 1, f.passes());
    EXPECT_EQ(r.fades[title_in].passes(), 64u);
    EXPECT_LT(seconds(r.fades[title_in].last_frame - r.fades[title_in].first_frame + 1), 1.0);
    EXPECT_GT(seconds(r.fades[title_in].last_frame - r.fades[title_in].first_frame + 1), 0.85);

    // A slide-in step is a frame: 106 steps in about a second and a half.
    const auto slide_frames = r.blacks.back() - r.blacks.front() + 1;
    EXPECT_GE(slide_frames, 104u);
    EXPECT_LE(slide_frames, 107u);
    RecordProperty("title_hold_frames", static_cast<int>(title_hold));
    RecordProperty("slide_in_frames", static_cast<int>(slide_frames));
}

}  // namespace
