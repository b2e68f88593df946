// For the scene tests: a recorder that keeps what the simulated host showed at each frame boundary,
// whole recorded runs on the synthetic data file, and what the fader's DAC writes were.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

#include "run_intro.h"
#include "sim/sim_host.h"
#include "support/synthetic_data_file.h"

namespace scenes {

// The synthetic data file and power-on, as every suite on the simulated host has them.
using namespace test_support;
using run::power_on;

// 0x00RRGGBB of a colour index under a palette, as the DAC shows 6-bit components.
std::uint32_t rgb(const palette& p, std::uint8_t index);
// A picture seen through a palette.
std::vector<std::uint32_t> seen(const std::vector<std::uint8_t>& picture, const palette& p);

// Keeps, for every frame boundary, the screen memory and DAC as they were then. Identical screens
// and DACs are shared, so a run of many thousand frames costs only what changed.
class recorder {
public:
    explicit recorder(hosts::sim::sim_host& host);

    struct moment {
        std::uint64_t frame;
        std::shared_ptr<const std::vector<std::uint8_t>> screen;
        std::shared_ptr<const palette> dac;
    };

    // The state shown when virtual time entered `frame`.
    const moment& at(std::uint64_t frame) const;
    // Whether virtual time entered `frame` at a boundary of its own (a long wait may pass frames).
    bool has(std::uint64_t frame) const;
    std::vector<std::uint32_t> rgb_at(std::uint64_t frame) const;
    std::uint64_t last_frame() const { return moments_.empty() ? 0 : moments_.back().frame; }
    // Called at every frame boundary after the frame was kept: lets a test watch the intro's state.
    std::function<void(std::uint64_t frame)> probe;

private:
    std::vector<moment> moments_;
    std::uint64_t screen_generation_ = ~0ull;
    std::uint64_t dac_generation_ = ~0ull;
};

// A whole run of the intro on the fixture data file, recorded frame by frame, up to `frames` frames
// unless it ends before. `keys` may script the keyboard and set a probe before the run starts.
struct intro_run {
    hosts::sim::sim_host host;
    recorder frames{host};
    int status = -1;          // the exit status, when the intro ended
    bool hit_limit = false;   // the run was still going at the frame limit
};
std::unique_ptr<intro_run> record_intro(std::uint64_t frames, const std::function<void(intro_run&)>& keys = {});

// One call of fade_to_target as the DAC saw it: its passes' 240-byte blocks, in order.
struct fade {
    std::uint64_t first_frame;
    std::uint64_t last_frame;
    std::vector<const std::vector<std::uint8_t>*> blocks;
    std::size_t passes() const { return blocks.size(); }
    const std::vector<std::uint8_t>& first() const { return *blocks.front(); }
    const std::vector<std::uint8_t>& last() const { return *blocks.back(); }
};

// Splits the fader's DAC blocks into calls: a call ends with the pass that changed nothing, whose
// block repeats the one before.
std::vector<fade> fades_of(const hosts::sim::sim_host& host);

// DAC writes of the slide-in: colour 0 set to black.
std::vector<std::uint64_t> black_colour_0_frames(const hosts::sim::sim_host& host);

// The frame in which the named music call was made, or ~0 when it never was.
std::uint64_t music_call_frame(const hosts::sim::sim_host& host, const char* name);

// Colours 32..47 of a 240-byte DAC block, and the background palette's base and highlight blocks.
std::array<std::uint8_t, 48> highlight_of(const std::vector<std::uint8_t>& block);
std::array<std::uint8_t, 48> base_block();
std::array<std::uint8_t, 48> highlight_block();

}  // namespace scenes
