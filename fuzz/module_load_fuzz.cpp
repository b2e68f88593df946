// libFuzzer target over the music kit's module load: the module player parses the bytes as the
// module region of a data file would hand them over, and renders a little of what it accepted so
// the replay's restart at the song's end is reached too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "player/module_player.h"
#include "layout.h"

namespace {

constexpr std::int32_t replay_rate = 8000;
constexpr std::size_t render_frames = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hw::module_player player;
    const std::size_t taken = size < layout::module_region_bytes ? size : layout::module_region_bytes;
    if (!player.load(std::span<const std::uint8_t>(data, taken))) return 0;
    static std::vector<std::int16_t> out(2 * render_frames);
    player.render(out.data(), render_frames, replay_rate);
    player.restart();
    player.render(out.data(), render_frames / 4, replay_rate);
    player.release();
    return 0;
}
