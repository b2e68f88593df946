// The virtual VGA clock: the one notion of time that every host shares.
//
// The intro has no clock but the retrace flag, which it polls in tight loops. Virtual time runs in
// microseconds and every hardware access costs a fixed amount of it; frames of mode 0x13 last
// 1/70.086 s and the retrace flag reads set during a short window at the start of each frame.
//
// The figures, and what follows from them:
//   access_cost_us   = 1   every port read or write, and every screen-memory byte moved through the layer
//   retrace_window_us = 12 the flag reads set for the first 12 us of a frame
//   frame length       ~14268.19 us (70.086 Hz)
// A pass of page_wait (two waits and a key read) costs 3 us, so four passes fit into one window:
// 2240 passes take 560 frames, 8.0 s. A fader pass writes 241 DAC bytes after its first wait, which
// runs past the window, so its second wait meets the next frame: one frame per pass, 64 frames
// (0.91 s) for black to white. A secret-part frame and a slide-in step each end in a wait that comes
// after the window has closed: one frame each, except that the slide-in's first step (one pixel and
// eight DAC bytes) still ends inside the window it started in, so its 106 steps take 105 frames.
//
// Polling a clear flag jumps straight to the next frame: nothing else happens while the intro spins.
// Likewise a key read that directly follows another key read (a tight keyboard poll) jumps to the
// next frame, since the keyboard byte only changes at frame boundaries, where hosts pump events.
#pragma once

#include <cstdint>

namespace hw {

inline constexpr std::uint64_t access_cost_us = 1;
inline constexpr std::uint64_t retrace_window_us = 12;
inline constexpr std::uint64_t refresh_millihertz = 70086;

// Start of frame n in virtual microseconds.
constexpr std::uint64_t frame_start_us(std::uint64_t n) {
    return n * 1'000'000'000ull / refresh_millihertz;
}

struct clock_state {
    std::uint64_t now_us = 0;
    std::uint64_t frame = 0;            // the frame that now_us lies in
    bool last_access_was_key_read = false;
};

extern clock_state clock;

// Moves virtual time on; every frame boundary crossed is reported to the host in order.
void advance(std::uint64_t us);
// Moves virtual time to the start of the next frame.
void advance_to_next_frame();
bool in_retrace_window();

}  // namespace hw
