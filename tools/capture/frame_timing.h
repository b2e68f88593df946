// Which video frames each intro frame fills. At the intro's own rate every intro frame is one video
// frame; at 60 or 50 Hz a video frame shows the intro frame on screen at its instant, so some intro
// frames are left out and none is blended with another.
#pragma once

#include <cstdint>

namespace capture {

// Frames per second as an exact fraction.
struct frame_rate {
    int num;
    int den;
};

// fps 0 is the intro's own 70.086 Hz; otherwise a whole number of frames per second.
frame_rate video_frame_rate(int fps);

// How many video frames have their instant before intro frame n starts: video frames
// [video_frames_before(n), video_frames_before(n + 1)) show intro frame n.
std::uint64_t video_frames_before(std::uint64_t intro_frame, int fps);

}  // namespace capture
