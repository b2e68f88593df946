// What the presenter hands its back end, frame by frame: the runs of rows that changed, whether the
// picture is wanted whole, and whether the DAC changed since the back end last saw it (when it did
// not, a back end keeps its colour table). The window is SDL's, on its dummy video driver; the back
// end records what it is handed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdl/present/presenter.h"
#include "vga.h"

namespace {

using hw::vga;

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

struct handed {
    std::vector<std::pair<int, int>> spans;
    bool colours_changed;
    bool whole;
};

class recording_back_end final : public hosts::sdl::back_end {
public:
    explicit recording_back_end(std::vector<handed>& log) : log_(log) {}
    bool open(SDL_Window*) override { return true; }
    bool resize(int& width, int& height) override {
        width = hosts::sdl::presenter::default_width;
        height = hosts::sdl::presenter::default_height;
        return true;
    }
    void show(const hosts::sdl::frame& f, hosts::sdl::present_timing&) override {
        handed h{{}, f.colours_changed, f.whole};
        for (const auto& s : f.spans) h.spans.emplace_back(s.first, s.end);
        log_.push_back(std::move(h));
    }
    std::string name() const override { return "recording"; }

private:
    std::vector<handed>& log_;
};

// A frame of the intro: what it writes and whether the window asks for a redraw, then the
// presenter's answer and what the back end is handed.
struct frame_case {
    std::string what;
    void (*write)();
    bool redraw_asked;
    bool shown;
    std::vector<std::pair<int, int>> spans;
    bool colours_changed;
    bool whole;
};

void pixel(int row, std::uint8_t colour) {
    vga.screen[static_cast<std::size_t>(row) * columns + 7] = colour;
    ++vga.screen_generation;
}

void entry(std::uint8_t colour, std::uint8_t red) {
    vga.dac[3 * std::size_t{colour}] = red;
    ++vga.dac_generation;
}

TEST(Presenter, HandsTheBackEndNewColoursOnlyWhenTheDacChanged) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    vga = {};
    std::vector<handed> log;
    hosts::sdl::presenter screen;
    ASSERT_TRUE(screen.open_on(std::make_unique<recording_back_end>(log), "presenter test")) << SDL_GetError();

    const frame_case frames[] = {
        {"the first frame", [] {}, false, true, {{0, rows}}, true, true},
        {"a row's pixels", [] { pixel(5, 3); }, false, true, {{5, 6}}, false, false},
        {"another row's", [] { pixel(9, 3); }, false, true, {{9, 10}}, false, false},
        {"a colour two rows show", [] { entry(3, 40); }, false, true, {{5, 6}, {9, 10}}, true, false},
        {"pixels after the palette change", [] { pixel(20, 3); }, false, true, {{20, 21}}, false, false},
        {"nothing", [] {}, false, false, {}, false, false},
        {"the screen rewritten as it was", [] { ++vga.screen_generation; }, false, false, {}, false, false},
        {"a colour no row shows", [] { entry(77, 40); }, false, false, {}, false, false},
        {"pixels: the colour unsent comes with them", [] { pixel(30, 2); }, false, true, {{30, 31}}, true, false},
        {"pixels after that", [] { pixel(31, 2); }, false, true, {{31, 32}}, false, false},
        {"a redraw asked for", [] {}, true, true, {{0, rows}}, true, true},
        {"pixels after the redraw", [] { pixel(40, 2); }, false, true, {{40, 41}}, false, false},
    };
    for (const frame_case& f : frames) {
        SCOPED_TRACE(f.what);
        f.write();
        if (f.redraw_asked) screen.request_redraw();
        const std::size_t before = log.size();
        EXPECT_EQ(screen.present_if_changed(), f.shown);
        ASSERT_EQ(log.size(), before + (f.shown ? 1 : 0));
        if (f.shown) {
            EXPECT_EQ(log.back().spans, f.spans);
            EXPECT_EQ(log.back().colours_changed, f.colours_changed);
            EXPECT_EQ(log.back().whole, f.whole);
        }
    }
    screen.close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
