// The core's whole run as one machine sees it: every picture and every sample it hands the tests'
// frontend, from the title through the secret part (SPACE) to the end text (ESC) and the shutdown,
// folded into digests. The aarch64 build's digests must be the x86_64 build's, line for line.
//   tarvelox_libretro_digest <core> <data file>
#include <libretro.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "frontend.h"

namespace {

// FNV-1a, 64 bits: the same on every machine, whatever its byte order, as the bytes go in one by one.
struct digest {
    std::uint64_t value = 0xcbf29ce484222325u;
    void add(std::uint64_t word, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value ^= (word >> (8 * i)) & 0xffu;
            value *= 0x100000001b3u;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvelox_libretro_digest CORE DATA_FILE\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    libretro_tests::frontend core(argv[1]);
    if (data.empty() || !core.load(data)) {
        std::fprintf(stderr, "tarvelox_libretro_digest: the core did not load %s\n", argv[2]);
        return 1;
    }
    // SPACE held on the first page opens the secret part; ESC after it ends the run.
    constexpr std::size_t space_down = 2103, space_up = 2117, escape_down = 2400, escape_up = 2410, limit = 5000;
    digest pictures, sound;
    std::size_t frames = 0, text_screens = 0, samples = 0;
    for (std::size_t n = 1; n <= limit && !core.shutdown_after; ++n) {
        if (n == space_down || n == space_up) core.key(RETROK_SPACE, n == space_down);
        if (n == escape_down || n == escape_up) core.key(RETROK_ESCAPE, n == escape_down);
        core.run_frame();
        ++frames;
        for (const libretro_tests::picture& p : core.pictures) {
            if (p.width != 320) ++text_screens;
            pictures.add(p.width, 4);
            pictures.add(p.height, 4);
            for (const std::uint32_t pixel : p.pixels) pictures.add(pixel, 4);
        }
        core.pictures.clear();
        for (const std::int16_t s : core.sound) sound.add(static_cast<std::uint16_t>(s), 2);
        samples += core.sound.size();
        core.sound.clear();
    }
    std::printf("frames %zu, shutdown after %zu\n", frames, core.shutdown_after.value_or(0));
    std::printf("pictures %016llx (%zu of them the text screen)\n", static_cast<unsigned long long>(pictures.value),
                text_screens);
    std::printf("sound %016llx (%zu samples)\n", static_cast<unsigned long long>(sound.value), samples);
    // A run that never reached its end proves nothing about the end.
    return core.shutdown_after && text_screens > 0 ? 0 : 1;
}
