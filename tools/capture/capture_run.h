// One capture: the intro run on the simulated host, its frames and music written as they happen.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

#include "capture/options.h"

namespace capture {

enum class ending { time_limit, shutdown, error_exit };

struct outcome {
    ending how = ending::time_limit;
    int status = 0;                 // the intro's exit status, when it ended
    std::uint64_t frames = 0;       // frames run, counted from the mode switch
    std::uint64_t pictures = 0;     // frame pictures written
    std::uint64_t sheet_pictures = 0;
    std::uint64_t music_frames = 0; // audio sample frames of music, the rest is silence
    std::uint64_t video_frames = 0; // frames in the video
    std::string console;            // what the intro printed
};

// How far the video has come, after every intro frame.
struct video_progress {
    std::uint64_t frames;        // video frames written
    std::uint64_t total_frames;  // the video frames a run to the time limit writes
    double seconds;              // of video written
};
using progress_report = std::function<void(const video_progress&)>;

// Set from a signal handler to stop a video capture at the next frame; its file is then removed.
extern volatile std::sig_atomic_t stop_requested;

// Runs the capture that `o` describes; false with the reason in `error` when a file could not be
// read or written. A video that could not be finished is removed.
bool run_capture(const options& o, outcome& result, std::string& error, const progress_report& progress = {});

}  // namespace capture
