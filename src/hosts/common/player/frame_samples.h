// The music in step with the frames: how many stereo frames of sound lie between virtual time 0 and
// the start of frame n at a replay rate. Counted from 0 rather than added up frame by frame, so the
// sound keeps in step with the pictures over any length, with no drift from rounding.
#pragma once

#include <cstdint>

#include "vga_clock.h"

namespace hosts {

constexpr std::uint64_t samples_before_frame(std::uint64_t frame, std::int32_t rate) {
    return frame * static_cast<std::uint64_t>(rate) * 1000 / hw::refresh_millihertz;
}

}  // namespace hosts
