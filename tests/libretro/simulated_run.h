// What the core must hand its frontend: the simulated host's run of the same intro, its picture at
// each frame boundary and the music the module player renders meanwhile, as the capture tool
// records them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace libretro_tests {

struct key_at {
    std::uint64_t frame;  // the retro_run it is handed to the core before, from 1
    std::uint8_t byte;
};

struct simulated_run {
    // Every picture, or only the last.
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<std::int16_t> sound;  // interleaved stereo at 44100 Hz
    bool secret_part = false;         // whether the run reached it
};

// The first `frames` frames from `data`. A key byte handed to the core before retro_run n reaches
// the keyboard port at boundary n - 1, as the frame before's work ends.
simulated_run run_simulated(const std::vector<std::uint8_t>& data, std::uint64_t frames,
                            const std::vector<key_at>& keys = {}, bool every_picture = true);

// A path in the temporary folder that no other run of the suites uses at the same time.
std::filesystem::path scratch_path(const std::string& name);

}  // namespace libretro_tests
