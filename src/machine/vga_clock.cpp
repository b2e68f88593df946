/*
 * Keeps now_us and frame in step: time is added first, then frame catches up one boundary at a
 * time, calling the host for each.
 */
#include "vga_clock.h"

#include "host.h"

namespace hw {

clock_state clock;

void advance(std::uint64_t us) {
    clock.now_us += us;
    while (clock.now_us >= frame_start_us(clock.frame + 1)) {
        ++clock.frame;
        current_host().frame_boundary(clock.frame);
    }
}

void advance_to_next_frame() { advance(frame_start_us(clock.frame + 1) - clock.now_us); }

bool in_retrace_window() { return clock.now_us - frame_start_us(clock.frame) < retrace_window_us; }

}  // namespace hw
