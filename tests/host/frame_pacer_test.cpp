// The frame pacer against a fake clock: each case is a run of frame boundaries with the real time the
// intro's work took before each, the keys and pauses the host's poll brings, and what must follow (was
// the host polled, the real time the boundary let the intro go on at, the keyboard port's byte).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/frame_pacer.h"
#include "keyboard.h"
#include "vga_clock.h"

namespace {

using hosts::frame_pacer;

constexpr std::int64_t t0 = 5'000'000;  // the fake clock's reading when the picture starts

std::int64_t at(std::uint64_t frame) { return static_cast<std::int64_t>(hw::frame_start_us(frame)); }
constexpr std::int64_t one_frame_us = 14'268;  // 1/70.086 s, rounded down

// The host: a clock that only moves when told to or slept on, and a poll that plays the step's part.
struct fake_host final : frame_pacer::host_side {
    std::int64_t now = t0;
    frame_pacer* pacer = nullptr;
    // This boundary's poll: keys to queue, a pause that lasts `pause_polls` polls, a closed window.
    std::vector<std::uint8_t> keys;
    int pause_polls = 0;
    bool give_up = false;
    int polls = 0;
    std::vector<std::uint8_t> port_while_paused;

    std::int64_t now_us() override { return now; }
    void sleep_until(std::int64_t due_us, std::uint64_t) override { now = std::max(now, due_us); }
    bool poll() override {
        ++polls;
        if (pacer->paused()) {
            port_while_paused.push_back(hw::held_key_byte());
            if (--pause_polls == 0) pacer->resume();
            return true;
        }
        for (const std::uint8_t byte : keys) pacer->queue_key_byte(byte);
        if (pause_polls > 0) pacer->pause();
        return !give_up;
    }
};

struct step {
    std::uint64_t frame;
    bool shown = true;
    std::int64_t work_us = 1'000;          // real time the intro took since the last boundary
    std::vector<std::uint8_t> keys = {};   // bytes the host's events bring at this boundary
    int pause_polls = 0;                   // paused at this boundary, resumed at the n-th poll after
    bool paused_before = false;            // paused from outside (the page) before the boundary
    bool give_up = false;                  // the window is closed at this boundary
    // What must follow.
    int polls = 1;
    std::optional<std::int64_t> goes_on_at = std::nullopt;  // fake clock when the boundary returns
    std::optional<std::uint8_t> port = std::nullopt;        // the keyboard port's byte then
};

struct pacer_case {
    std::string name;
    // Real time the set-up took before the picture, and the virtual clock at the mode switch.
    std::int64_t set_up_us;
    std::uint64_t switch_at_us;
    std::vector<step> steps;
    std::uint64_t still_stride = 2;
};

std::vector<std::uint8_t> bytes_from(std::uint8_t first, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(first + i));
    return bytes;
}

const std::vector<pacer_case> cases = {
    {"a burst of keys inside one frame is shown one byte a frame, in order", 0, 0,
     {{.frame = 1, .keys = {0x39, 0xb9, 0x1c, 0x9c}, .goes_on_at = t0 + at(1), .port = 0x39},
      {.frame = 2, .port = 0xb9},
      {.frame = 3, .port = 0x1c},
      {.frame = 4, .port = 0x9c},
      {.frame = 5, .goes_on_at = t0 + at(5), .port = 0x9c}}},
    {"more keys than the queue holds: the oldest give way", 0, 0,
     {{.frame = 1, .keys = bytes_from(0x10, 20), .port = 0x14},
      {.frame = 2, .port = 0x15},
      {.frame = 3}, {.frame = 4}, {.frame = 5}, {.frame = 6}, {.frame = 7}, {.frame = 8}, {.frame = 9}, {.frame = 10}, {.frame = 11}, {.frame = 12}, {.frame = 13}, {.frame = 14},
      {.frame = 15, .port = 0x22},
      {.frame = 16, .port = 0x23},
      {.frame = 17, .port = 0x23}}},
    {"a host a little late catches up without sleeping", 0, 0,
     {{.frame = 1, .goes_on_at = t0 + at(1)},
      {.frame = 2, .work_us = 100'000, .goes_on_at = t0 + at(1) + 100'000},
      {.frame = 3, .goes_on_at = t0 + at(1) + 101'000},
      {.frame = 9, .work_us = 0, .goes_on_at = t0 + at(9)}}},
    {"a host further behind than the cap goes on from now, one frame a frame", 0, 0,
     {{.frame = 1, .goes_on_at = t0 + at(1)},
      {.frame = 2, .work_us = 400'000, .goes_on_at = t0 + at(1) + 400'000},
      {.frame = 3, .goes_on_at = t0 + at(1) + 400'000 + (at(3) - at(2))},
      {.frame = 4, .goes_on_at = t0 + at(1) + 400'000 + (at(4) - at(2))}}},
    {"a still picture: every other boundary passes at once, keys still come", 0, 0,
     {{.frame = 1, .goes_on_at = t0 + at(1)},
      {.frame = 2, .shown = false, .goes_on_at = t0 + at(2)},
      {.frame = 3, .shown = false, .goes_on_at = t0 + at(3)},
      {.frame = 4, .shown = false, .keys = {0x1e, 0x9e}, .goes_on_at = t0 + at(4), .port = 0x1e},
      {.frame = 5, .shown = false, .polls = 0, .goes_on_at = t0 + at(4) + 1'000, .port = 0x9e},
      {.frame = 6, .shown = false, .goes_on_at = t0 + at(6)},
      {.frame = 7, .shown = false, .polls = 0, .goes_on_at = t0 + at(6) + 1'000},
      {.frame = 8, .goes_on_at = t0 + at(8)},
      {.frame = 9, .goes_on_at = t0 + at(9)}}},
    {"a still picture with a stride of 4 (the page): three boundaries in four pass at once", 0, 0,
     {{.frame = 1, .goes_on_at = t0 + at(1)},
      {.frame = 2, .shown = false, .goes_on_at = t0 + at(2)},
      {.frame = 3, .shown = false, .goes_on_at = t0 + at(3)},
      {.frame = 4, .shown = false, .goes_on_at = t0 + at(4)},
      {.frame = 5, .shown = false, .goes_on_at = t0 + at(5)},
      {.frame = 6, .shown = false, .polls = 0, .goes_on_at = t0 + at(5) + 1'000},
      {.frame = 7, .shown = false, .polls = 0, .goes_on_at = t0 + at(5) + 2'000},
      {.frame = 8, .shown = false, .keys = {0x1e}, .goes_on_at = t0 + at(8), .port = 0x1e},
      {.frame = 9, .shown = false, .polls = 0, .goes_on_at = t0 + at(8) + 1'000},
      {.frame = 12, .shown = false, .goes_on_at = t0 + at(12)},
      {.frame = 13, .goes_on_at = t0 + at(13)}},
     4},
    {"the mode switch starts real time afresh, however long the set-up took", 5'000'000, 40'000,
     {{.frame = 3, .work_us = 0, .goes_on_at = t0 + at(3) - 40'000},
      {.frame = 4, .goes_on_at = t0 + at(4) - 40'000}}},
    {"a pause holds the boundary, the port stays, and the run goes on in step", 0, 0,
     {{.frame = 1, .keys = {0x01}, .port = 0x01},
      {.frame = 2, .keys = {0x81}, .pause_polls = 3, .polls = 4, .goes_on_at = t0 + at(2) + 3 * one_frame_us,
       .port = 0x81},
      {.frame = 3, .goes_on_at = t0 + at(3) + 3 * one_frame_us},
      {.frame = 4, .shown = false, .goes_on_at = t0 + at(4) + 3 * one_frame_us}}},
    {"a pause from outside holds even a boundary that a still picture would pass", 0, 0,
     {{.frame = 1}, {.frame = 2, .shown = false}, {.frame = 3, .shown = false}, {.frame = 4, .shown = false},
      {.frame = 5, .shown = false, .pause_polls = 3, .paused_before = true, .polls = 3,
       .goes_on_at = t0 + at(5) + 2 * one_frame_us},
      {.frame = 6, .shown = false, .goes_on_at = t0 + at(6) + 2 * one_frame_us},
      {.frame = 7, .shown = false, .polls = 0}}},
    {"a window closed at a boundary ends it: no wait, no byte", 0, 0,
     {{.frame = 1, .keys = {0x10}, .port = 0x10},
      {.frame = 2, .keys = {0x90}, .give_up = true, .goes_on_at = t0 + at(1) + 1'000, .port = 0x10}}},
};

class frame_pacer_cases : public testing::TestWithParam<pacer_case> {};

TEST_P(frame_pacer_cases, boundaries) {
    const pacer_case& c = GetParam();
    hw::receive_key_byte(0);
    fake_host host;
    host.now = t0 - c.set_up_us;
    frame_pacer pacer(host, c.still_stride);
    host.pacer = &pacer;
    host.now = t0;
    pacer.start_clock(c.switch_at_us);
    for (const step& s : c.steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        host.now += s.work_us;
        host.keys = s.keys;
        host.pause_polls = s.pause_polls;
        host.give_up = s.give_up;
        host.polls = 0;
        host.port_while_paused.clear();
        const std::uint8_t port_before = hw::held_key_byte();
        if (s.paused_before) pacer.pause();
        pacer.frame_boundary(s.frame, s.shown);
        EXPECT_EQ(host.polls, s.polls);
        EXPECT_FALSE(pacer.paused());
        for (const std::uint8_t seen : host.port_while_paused) EXPECT_EQ(seen, port_before);
        if (s.goes_on_at) {
            EXPECT_EQ(host.now, *s.goes_on_at);
        }
        if (s.port) {
            EXPECT_EQ(hw::held_key_byte(), *s.port);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(table, frame_pacer_cases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<pacer_case>& param) {
                             std::string name;
                             for (const char ch : param.param.name) {
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                                 else if (!name.empty() && name.back() != '_') name += '_';
                             }
                             while (!name.empty() && name.back() == '_') name.pop_back();
                             return name;
                         });

TEST(frame_pacer, a_new_run_drops_pending_keys) {
    hw::receive_key_byte(0);
    fake_host host;
    frame_pacer pacer(host);
    host.pacer = &pacer;
    pacer.queue_key_byte(0x39);
    pacer.queue_key_byte(0xb9);
    pacer.clear();
    pacer.frame_boundary(1, true);
    EXPECT_EQ(hw::held_key_byte(), 0);
}

}  // namespace
