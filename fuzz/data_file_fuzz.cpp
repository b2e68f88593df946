// libFuzzer target over the whole data-file load path: the input is the start of tarvelox.dat on the
// simulated host, and the intro runs from its program entry through the module load, the title, the
// picture load and the main scene's set-up up to its first page, then stops. A file shorter than the
// layout ends at once (the tests cover that), so a shorter input is padded with zeros to the layout's
// length: the fuzzer steers the module and the pictures, not the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "layout.h"
#include "run_intro.h"
#include "sim_host.h"

namespace {

// Past the title's hold, the picture load, the fade from white and the slide-in.
constexpr std::uint64_t frames_per_input = 1100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hw::sim::sim_host host;
    auto& file = host.files["tarvelox.dat"];
    file.assign(data, data + size);
    if (file.size() < layout::data_file_bytes) file.resize(layout::data_file_bytes, 0);
    host.frame_limit = frames_per_input;
    try {
        // Only the failed module load ends a run this early; it must end with the usual status.
        if (hw::run_intro(host) != 36) std::abort();
    } catch (const hw::sim::frame_limit_reached&) {
    }
    return 0;
}
