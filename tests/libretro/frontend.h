// A libretro frontend of the tests' own, a few dozen lines of the API: it loads the core with
// dlopen, answers its environment calls (the system folder, the sound option, the pixel format,
// the keyboard callback, the shutdown) and runs it a frame at a time, keeping every picture and all
// the sound it is handed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace libretro_tests {

struct picture {
    unsigned width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // XRGB8888 rows
};

class frontend {
public:
    // Loads the core at `core_path` (once per process) and gives it its callbacks.
    explicit frontend(const std::string& core_path);
    ~frontend();

    // Before load: what the environment answers.
    std::optional<std::string> system_folder;
    std::string sound_option = "on";

    // Starts the core with `content` as the game's bytes, or content-less.
    bool load(const std::optional<std::vector<std::uint8_t>>& content);
    // One retro_run.
    void run_frame();
    // A key of the frontend's keyboard (RETROK_*), handed to the core's callback now.
    void key(unsigned retro_key, bool down);
    // A joypad button (RETRO_DEVICE_ID_JOYPAD_*) of port 0, as the next input poll sees it.
    void button(unsigned id, bool down);
    // retro_serialize into a buffer of the size the core asks for; empty when it refuses.
    std::vector<std::uint8_t> save_state();
    bool load_state(const std::vector<std::uint8_t>& state);

    std::vector<picture> pictures;
    std::vector<std::int16_t> sound;    // interleaved stereo
    std::vector<std::size_t> frame_sound;  // stereo frames handed over in each retro_run
    // The retro_run after which the core asked to shut down, counted from 1.
    std::optional<std::size_t> shutdown_after;
    double fps = 0;
    double sample_rate = 0;
    float aspect = 0;
};

}  // namespace libretro_tests
