// Runs the normal intro (title, set-up, then page cycles) on the simulated host as fast as it goes and
// prints frames, virtual and wall time, frames per second and the cost of one page cycle.
//   scenes_bench [--cycles N] [--data FILE]     (defaults: 3 cycles, the build's tarvelox.dat)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "layout.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga_clock.h"
#include "text/page_script.h"

namespace {

// The refresh rate is in thousandths of a hertz, hence the factor 1000: at 70000 millihertz, 140
// frames make 2 seconds.
double virtual_seconds(std::uint64_t frames) {
    return static_cast<double>(frames) * 1000.0 / static_cast<double>(hw::refresh_millihertz);
}

int usage(const char* why) {
    std::fprintf(stderr, "scenes_bench: %s\nusage: scenes_bench [--cycles N] [--data FILE]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 3;
    std::string data = TARVELOX_DEFAULT_DATA;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Both options take a value, so a last word with nothing after it is refused here before
        // its name is looked at.
        if (i + 1 >= argc) return usage(("missing value for " + arg).c_str());
        if (arg == "--cycles") {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // Empty text parses as 0 and a number too large for long is clamped to the type's
            // limit, so the range test refuses both.
            if (*end != '\0' || n < 1 || n > 1000) return usage("--cycles takes a whole number from 1 to 1000");
            cycles = static_cast<int>(n);
        } else if (arg == "--data") {
            data = argv[++i];
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }

    hosts::sim::sim_host host;
    if (!host.add_file_from_disk(layout::data_file_name, data)) return usage(("cannot read " + data).c_str());

    // A page cycle ends when page 1 has been written again: the script position comes back to where
    // the first page left it.
    std::uint16_t after_page_1 = 0, last_position = 0;
    int page_1_written = 0;
    std::uint64_t first_page_frame = 0, end_frame = 0;
    // In effect no limit until the callback below has seen enough cycles and lowers it.
    host.frame_limit = ~0ull;
    host.on_frame = [&](std::uint64_t frame) {
        const std::uint16_t position = text::page_script.position;
        // Only a change of position counts, so a page that stays up for many frames is counted
        // once. Zero in after_page_1 means that no page has been seen yet.
        if (position != last_position && (after_page_1 == 0 || position == after_page_1)) {
            if (after_page_1 == 0) {
                after_page_1 = position;
                first_page_frame = frame;
            }
            // The first writing of page 1 only starts the measurement, so 3 cycles end at its 4th
            // writing.
            if (++page_1_written == cycles + 1) {
                end_frame = frame;
                host.frame_limit = frame + 1;
            }
        }
        last_position = position;
    };

    const auto start = std::chrono::steady_clock::now();
    try {
        run::run_intro(host);
        // The expected way out is the exception thrown at the lowered frame limit; a normal return
        // means the cycles were not completed.
        std::fprintf(stderr, "scenes_bench: the intro ended before %d page cycles\n", cycles);
        return 1;
    } catch (const hosts::sim::frame_limit_reached&) {
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::uint64_t frames = hw::clock.frame;
    const std::uint64_t cycle_frames = (end_frame - first_page_frame) / static_cast<std::uint64_t>(cycles);
    // The wall time covers the title and set-up too, so the cycles get their share by frame count,
    // as if each frame cost the same: 2 s over 1000 frames, 900 of them in 3 cycles, gives 0.6 s a
    // cycle.
    const double wall_per_cycle = wall * static_cast<double>(end_frame - first_page_frame) / static_cast<double>(frames) /
                                  static_cast<double>(cycles);
    std::printf("data file          %s\n", data.c_str());
    std::printf("page cycles        %d (5 pages each)\n", cycles);
    std::printf("frames             %llu\n", static_cast<unsigned long long>(frames));
    std::printf("virtual seconds    %.1f\n", virtual_seconds(frames));
    std::printf("wall seconds       %.3f\n", wall);
    std::printf("frames per second  %.0f (%.0f times real time)\n", static_cast<double>(frames) / wall,
                virtual_seconds(frames) / wall);
    std::printf("page cycle         %llu frames, %.1f virtual s, %.1f ms wall\n",
                static_cast<unsigned long long>(cycle_frames), virtual_seconds(cycle_frames), 1000.0 * wall_per_cycle);
    return 0;
}
