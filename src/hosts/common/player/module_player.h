// The MOD replay shared by the real host's audio output, the web page's and the simulated host's
// capture: libopenmpt rendering interleaved 16-bit stereo, with the song started again from its first
// position at its end.
// It mixes as a PC sound card of the time did: linear interpolation between sample points, no
// emulation of the Amiga's Paula chip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace openmpt {
class module;
}

namespace hosts {

class module_player {
public:
    // Stereo separation in percent: full Amiga hard panning is tiring on headphones, 60 keeps the
    // four channels apart without it.
    static constexpr std::int32_t stereo_separation_percent = 60;
    // Two taps: linear interpolation, what wave-table cards did in hardware and PC players in software.
    static constexpr std::int32_t interpolation_filter_length = 2;

    // The replay as libopenmpt holds it for the loaded module.
    struct replay_settings {
        std::int32_t interpolation_filter_length;
        bool amiga_emulation;
        std::int32_t stereo_separation_percent;
        // Whether the load played the song through to measure it.
        bool song_measured_at_load;
    };

    module_player();
    ~module_player();
    module_player(const module_player&) = delete;
    module_player& operator=(const module_player&) = delete;

    // Parses the module; false when the bytes hold none. Replaces any module loaded before.
    bool load(std::span<const std::uint8_t> bytes);
    void release();
    bool loaded() const { return module_ != nullptr; }
    // Back to the song's first position (order 0, row 0, or the first order after it that names a
    // pattern), with the song's initial speed and tempo.
    void restart();
    // Fills `frames` stereo frames at `rate` Hz. At the end of the song playback continues from its
    // first position, not from the module's own restart position. Without a module it writes silence.
    void render(std::int16_t* interleaved, std::size_t frames, std::int32_t rate);
    // How many times the song has been started again from its first position since load or restart.
    std::uint32_t restarts() const { return restarts_; }
    // Only while a module is loaded.
    replay_settings settings() const;
    // What libopenmpt said while loading, kept here instead of on stderr.
    const std::string& load_log() const { return log_; }

private:
    std::unique_ptr<openmpt::module> module_;
    std::string log_;
    std::optional<std::int32_t> start_order_;
    std::uint32_t restarts_ = 0;
};

}  // namespace hosts
