// The line a video capture keeps up to date on the terminal: frames done and the encoding speed
// against real time. Nothing is printed when the stream is not a terminal.
#pragma once

#include <chrono>
#include <cstdio>

#include "capture/capture_run.h"

namespace capture {

class progress_line {
public:
    explicit progress_line(std::FILE* out);
    void update(const video_progress& p);
    // Shows the last figures and ends the line.
    void finish();

private:
    void print(const video_progress& p);

    std::FILE* out_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_, shown_;
    video_progress last_{};
};

// Seconds of video made per second of wall time.
double speed_against_real_time(double video_seconds, double wall_seconds);

}  // namespace capture
