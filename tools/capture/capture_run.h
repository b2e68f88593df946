// One capture: the intro run on the simulated host, its frames and music written as they happen.
#pragma once

#include <cstdint>
#include <string>

#include "options.h"

namespace capture {

enum class ending { time_limit, shutdown, error_exit };

struct outcome {
    ending how = ending::time_limit;
    int status = 0;                 // the intro's exit status, when it ended
    std::uint64_t frames = 0;       // frames run, counted from the mode switch
    std::uint64_t pictures = 0;     // frame pictures written
    std::uint64_t sheet_pictures = 0;
    std::uint64_t music_frames = 0; // audio sample frames of music, the rest is silence
    std::string console;            // what the intro printed
};

// Runs the capture that `o` describes; false with the reason in `error` when a file could not be
// read or written.
bool run_capture(const options& o, outcome& result, std::string& error);

}  // namespace capture
