/*
 * Runs the intro on a simulated host and gathers what it showed and played. The host calls back at
 * frame boundaries while run_intro works; each call stores the picture and appends that frame's
 * sound, and the frame limit's exception ends the run.
 */
#include "simulated_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/player/frame_samples.h"
#include "common/player/module_player.h"
#include "layout.h"
#include "run_intro.h"
#include "screen_text.h"
#include "sim/sim_host.h"

namespace libretro_tests {

simulated_run run_simulated(const std::vector<std::uint8_t>& data, std::uint64_t frames, const std::vector<key_at>& keys,
                            bool every_picture) {
    constexpr std::int32_t rate = 44100;
    simulated_run run;
    hosts::sim::sim_host host;
    host.disk[layout::data_file_name] = data;
    host.frame_limit = frames + 1;
    // Frames count from 1, so a key for the first goes in at boundary 0; a frame of 0 would wrap
    // round.
    for (const key_at& k : keys) host.key_byte_at(k.frame - 1, k.byte);
    hosts::module_player player;
    bool loaded = false;
    host.on_frame = [&](std::uint64_t frame) {
        if (!every_picture) run.pictures.clear();
        run.pictures.push_back(host.frame_rgb());
        // The difference of two running totals, so rounding never builds up over the frames.
        const std::size_t count = hosts::samples_before_frame(frame, rate) - hosts::samples_before_frame(frame - 1, rate);
        std::vector<std::int16_t> samples(2 * count, 0);
        if (host.music_device.playing) {
            // Loaded once only, as a restart each frame would repeat the opening.
            if (!loaded) {
                player.load(host.music_device.module);
                player.restart();
                loaded = true;
            }
            player.render(samples.data(), count, rate);
        }
        run.sound.insert(run.sound.end(), samples.begin(), samples.end());
        run.secret_part = run.secret_part || run::text_on_screen().secret;
    };
    try {
        run::run_intro(host);
    } catch (const hosts::sim::frame_limit_reached&) {
    }
    return run;
}

std::filesystem::path scratch_path(const std::string& name) {
    return std::filesystem::path(testing::TempDir()) / ("tarvelox-" + name + "-" + std::to_string(::getpid()));
}

}  // namespace libretro_tests
