// The intro on the data file the build wrote, where its pictures meet what else is on the screen: DAC
// colours no fader pass has set yet (the title's rise from black, the white between the title and the
// background) and the secret text typed over the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout.h"
#include "scene_fixture.h"
#include "text/typewriter.h"

namespace {

// The title, its fade to white, the picture load and the background's fade from white.
constexpr std::uint64_t run_frames = 900;

struct built_run {
    std::unique_ptr<scenes::intro_run> run;
    std::vector<scenes::fade> fades;

    built_run() {
        run = scenes::record_intro(run_frames, [](scenes::intro_run& r) {
            r.host.disk.clear();
            EXPECT_TRUE(r.host.add_file_from_disk(layout::data_file_name, TARVELOX_BUILT_DATA));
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
    const auto& file = r.run->host.disk.at(layout::data_file_name);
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

// The cells one line of the secret script covers, spaces at its ends left out.
struct secret_line {
    int top;
    int left;
    int right;  // the last column of its last inked cell
};

std::vector<secret_line> secret_lines() {
    std::vector<secret_line> lines;
    int x = 80, y = 0;
    for (const std::uint8_t b : text::built_in_secret_script) {
        if (b == 1) {
            x = 80;
            y += 10;
            continue;
        }
        if (b != ' ' && b != 4) {
            if (lines.empty() || lines.back().top != y) lines.push_back({y, x, x});
            lines.back().right = x + 8;
        }
        x += 8;
    }
    return lines;
}

TEST(built_data, every_secret_line_lies_on_one_plain_ground_with_no_lettering_near_it) {
    const auto& file = the_run().run->host.disk.at(layout::data_file_name);
    const auto background = [&file](int x, int y) {
        return file[layout::background_picture_offset + static_cast<std::size_t>(y * layout::screen_width + x)];
    };
    const std::uint8_t panel = background(0, 199);
    const auto scene = [](std::uint8_t v) { return v >= 16 && v <= 31; };
    const auto lines = secret_lines();
    ASSERT_GE(lines.size(), 10u);
    // Lettering, edges and lines of the panels a few pixels off still read as part of the text.
    constexpr int margin = 3;
    for (const auto& line : lines) {
        SCOPED_TRACE("the line at row " + std::to_string(line.top));
        bool on_scene = true, on_panel = true;
        for (int y = line.top; y < line.top + 10; ++y)
            for (int x = line.left; x <= line.right; ++x) {
                on_scene &= scene(background(x, y));
                on_panel &= background(x, y) == panel;
            }
        EXPECT_TRUE(on_scene || on_panel) << "a panel's edge or lettering runs through the line";
        for (int y = std::max(0, line.top - margin); y < std::min(layout::screen_height, line.top + 10 + margin); ++y)
            for (int x = line.left - margin; x <= line.right + margin; ++x) {
                const auto v = background(x, y);
                ASSERT_TRUE(scene(v) || v == panel) << "colour " << int{v} << " at (" << x << "," << y << ")";
            }
    }
}

}  // namespace
