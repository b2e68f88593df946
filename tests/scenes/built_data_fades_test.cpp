// The intro on the data file the build wrote, where its pictures meet DAC colours no fader pass has
// set yet: the title's rise from black and the white between the title and the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/data_file.h"
#include "layout.h"
#include "scene_fixture.h"

namespace {

// The title, its fade to white, the picture load and the background's fade from white.
constexpr std::uint64_t run_frames = 900;

struct built_run {
    std::unique_ptr<scenes::intro_run> run;
    std::vector<scenes::fade> fades;

    built_run() {
        run = scenes::record_intro(run_frames, [](scenes::intro_run& r) {
            r.host.files.clear();
            EXPECT_TRUE(r.host.add_file_from_disk(driver::data_file_name, TARVELOX_BUILT_DATA));
        });
        fades = scenes::fades_of(run->host);
    }

    bool all(std::uint64_t frame, std::uint32_t colour) const {
        const auto seen = run->frames.rgb_at(frame);
        return std::all_of(seen.begin(), seen.end(), [colour](std::uint32_t p) { return p == colour; });
    }
};

const built_run& the_run() {
    static const built_run r;
    return r;
}

TEST(built_data, title_rises_from_black_with_its_picture_already_in_screen_memory) {
    const auto& r = the_run();
    ASSERT_FALSE(r.run->host.modes.empty());
    ASSERT_FALSE(r.fades.empty());
    const std::uint64_t mode_switch = r.run->host.modes.front().frame;
    const std::uint64_t first_pass = r.fades.front().first_frame;
    ASSERT_EQ(r.run->host.modes.front().mode, 0x13);
    // Frames are shown from their start: the first after the switch is the next boundary.
    for (std::uint64_t f = mode_switch + 1; f <= first_pass; ++f)
        ASSERT_TRUE(r.all(f, 0x000000)) << "frame " << f << " of the mode switch at " << mode_switch
                                        << " and the first fader pass at " << first_pass;
    // Not for want of a picture: the title is in screen memory before that pass.
    const auto& screen = *r.run->frames.at(first_pass).screen;
    const auto& file = r.run->host.files.at(driver::data_file_name);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), file.begin() + layout::title_picture_offset));
}

TEST(built_data, nothing_shows_between_the_titles_white_and_the_backgrounds_fade_from_white) {
    const auto& r = the_run();
    ASSERT_GE(r.fades.size(), 3u) << "title in, to white, background from white";
    const std::uint64_t white_from = r.fades[1].last_frame + 1;
    const std::uint64_t background_fade = r.fades[2].first_frame;
    ASSERT_LT(white_from, background_fade);
    for (std::uint64_t f = white_from; f <= background_fade; ++f)
        ASSERT_TRUE(r.all(f, 0xFFFFFF)) << "frame " << f;
}

}  // namespace
