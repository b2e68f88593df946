// libFuzzer target over the whole data-file load path: the input, of any length, is tarvelox.dat on
// the simulated host, and the intro runs from its program entry through the module load, the
// title, the picture load and the main scene's set-up up to its first page, then stops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "run_intro.h"

namespace {

// Past the title's hold, the picture load, the fade from white and the slide-in.
constexpr std::uint64_t frames_per_input = 1100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sim::sim_host host;
    host.files["tarvelox.dat"].assign(data, data + size);
    host.frame_limit = frames_per_input;
    try {
        // Only the failed module load ends a run this early; it must end with the usual status.
        if (sim::run_intro(host) != 36) std::abort();
    } catch (const sim::frame_limit_reached&) {
    }
    return 0;
}
