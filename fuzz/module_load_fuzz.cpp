// libFuzzer target over the music kit's module load: the module player parses the bytes as the
// module region of a data file would hand them over (libopenmpt built with the fuzzer's coverage and
// the sanitizers, so both see inside the loader), keeps the replay settings it asked for, and renders
// a little of what it accepted so the restart at the song's end, and a song that renders nothing
// even from its start, are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "layout.h"
#include "common/player/module_player.h"

namespace {

constexpr std::int32_t replay_rate = 8000;
constexpr std::size_t render_frames = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hosts::module_player player;
    const std::size_t taken = size < layout::module_region_bytes ? size : layout::module_region_bytes;
    if (!player.load(std::span<const std::uint8_t>(data, taken))) return 0;
    // libopenmpt keeps the separation in 128ths: the percentage reads back rounded down.
    const auto s = player.settings();
    const auto separation = hosts::module_player::stereo_separation_percent;
    if (s.interpolation_filter_length != hosts::module_player::interpolation_filter_length || s.amiga_emulation || s.song_measured_at_load ||
        s.stereo_separation_percent < separation - 1 || s.stereo_separation_percent > separation) {
        std::fprintf(stderr, "fuzz_module_load: the module plays with other replay settings than the player's\n");
        std::abort();
    }
    static std::vector<std::int16_t> out(2 * render_frames);
    player.render(out.data(), render_frames, replay_rate);
    player.restart();
    player.render(out.data(), render_frames / 4, replay_rate);
    player.release();
    return 0;
}
