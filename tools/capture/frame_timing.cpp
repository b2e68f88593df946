// Exact arithmetic on the intro's frame rate, 70086/1000 Hz: no drift over any length of video.
#include "capture/frame_timing.h"

#include <numeric>

#include "vga_clock.h"

namespace capture {

frame_rate video_frame_rate(int fps) {
    if (fps != 0) return {fps, 1};
    constexpr auto num = static_cast<int>(hw::refresh_millihertz), den = 1000;
    constexpr int common = std::gcd(num, den);
    return {num / common, den / common};
}

std::uint64_t video_frames_before(std::uint64_t intro_frame, int fps) {
    if (fps == 0) return intro_frame;
    // Video frame m has its instant m / fps before intro frame n starts, n * 1000 / 70086 s, when
    // m * 70086 < n * fps * 1000: the count is that bound divided and rounded up.
    const std::uint64_t bound = intro_frame * static_cast<std::uint64_t>(fps) * 1000;
    return (bound + hw::refresh_millihertz - 1) / hw::refresh_millihertz;
}

}  // namespace capture
