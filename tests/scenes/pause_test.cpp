// A pause in the middle of the intro on the simulated host, held through the frame pacer as the real
// program and the page hold it: the picture stands while the host is polled for two seconds of its
// clock, then the run goes on from the frame it stood at, one frame after the resume, and every
// frame of the run is the one a run without the pause shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/frame_pacer.h"
#include "scene_fixture.h"
#include "vga.h"
#include "vga_clock.h"

namespace {

constexpr std::int64_t pause_us = 2'000'000;

// A clock that moves only when slept on, and a poll that pauses at `pause_at` and lets go once the
// clock has gone two seconds on, keeping the picture (screen through the DAC) each poll while paused
// finds.
struct paused_host final : hosts::frame_pacer::host_side {
    std::uint64_t pause_at = 0;
    std::uint64_t frame = 0;
    std::int64_t now = 1'000'000;
    std::int64_t paused_since = -1, resumed_at = -1;
    std::vector<std::vector<std::uint32_t>> pictures_while_paused;
    hosts::frame_pacer* pacer = nullptr;

    std::int64_t now_us() override { return now; }
    void sleep_until(std::int64_t due_us, std::uint64_t) override { now = std::max(now, due_us); }
    bool poll() override {
        if (pacer->paused()) {
            pictures_while_paused.push_back(
                scenes::seen(std::vector<std::uint8_t>(hw::vga.screen.begin(), hw::vga.screen.begin() + layout::screen_bytes),
                             hw::vga.dac));
            if (now - paused_since >= pause_us) {
                pacer->resume();
                resumed_at = now;
            }
        } else if (frame == pause_at && paused_since < 0) {
            pacer->pause();
            paused_since = now;
        }
        return true;
    }
};

TEST(Pause, ThePictureStandsAndTheRunGoesOnWhereItStopped) {
    constexpr std::uint64_t frames = 1700;
    const auto plain = scenes::record_intro(frames);
    // In the fade to white: the picture changes every frame.
    const std::uint64_t pause_at = scenes::fades_of(plain->host).at(1).first_frame + 10;

    paused_host clock;
    clock.pause_at = pause_at;
    hosts::frame_pacer pacer(clock);
    clock.pacer = &pacer;
    std::int64_t next_let_go = -1;
    const auto paused = scenes::record_intro(frames, [&](scenes::intro_run& run) {
        run.frames.probe = [&](std::uint64_t frame) {
            clock.frame = frame;
            pacer.frame_boundary(frame, true);
            if (frame == pause_at + 1) next_let_go = clock.now;
        };
    });

    ASSERT_GE(clock.resumed_at, 0) << "never paused";
    // Polled about once a frame for the two seconds, the picture the same at every poll: the frame the
    // run stood at, where the next is another.
    EXPECT_NEAR(static_cast<double>(clock.pictures_while_paused.size()), 2.0 * 70.086, 2.0);
    for (const auto& picture : clock.pictures_while_paused) ASSERT_EQ(picture, clock.pictures_while_paused.front());
    EXPECT_EQ(clock.pictures_while_paused.front(), paused->frames.rgb_at(pause_at));
    EXPECT_NE(paused->frames.rgb_at(pause_at), paused->frames.rgb_at(pause_at + 1));
    // One frame after the resume the next frame goes, and the run is frame for frame the plain one.
    EXPECT_EQ(next_let_go - clock.resumed_at,
              static_cast<std::int64_t>(hw::frame_start_us(pause_at + 1) - hw::frame_start_us(pause_at)));
    ASSERT_EQ(paused->frames.last_frame(), plain->frames.last_frame());
    for (std::uint64_t f = 0; f <= plain->frames.last_frame(); f += 1) {
        ASSERT_EQ(paused->frames.has(f), plain->frames.has(f)) << "frame " << f;
        if (!plain->frames.has(f)) continue;
        ASSERT_EQ(*paused->frames.at(f).screen, *plain->frames.at(f).screen) << "frame " << f;
        ASSERT_EQ(*paused->frames.at(f).dac, *plain->frames.at(f).dac) << "frame " << f;
    }
    EXPECT_EQ(scenes::music_call_frame(paused->host, "start"), scenes::music_call_frame(plain->host, "start"));
}

}  // namespace
