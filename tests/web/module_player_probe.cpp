// The module player as the page's music module builds it, over the web build of libopenmpt, against
// the same player over the system's libopenmpt: the intro's own module (the first BYTES bytes of
// FILE), four minutes at each replay rate in blocks of 1024 frames as the AudioWorklet renders them,
// the song's restart included. Prints one line per rate with a checksum over the samples; the probe
// script compares the two builds' lines. Exits 1 with a message when the module does not load.
//   module_player_probe FILE BYTES
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/player/module_player.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: module_player_probe FILE BYTES\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(std::min<std::size_t>(bytes.size(), std::strtoul(argv[2], nullptr, 10)));
    constexpr std::size_t block_frames = 1024;
    constexpr long seconds = 240;
    for (const int rate : {4000, 8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000, 44100, 62799}) {
        hosts::module_player player;
        if (!player.load(bytes)) {
            std::fprintf(stderr, "module player probe: %s does not load: %s", argv[1], player.load_log().c_str());
            return 1;
        }
        std::vector<std::int16_t> pcm(2 * block_frames);
        std::uint32_t checksum = 2166136261u;  // FNV-1a over the samples
        for (long done = 0; done < seconds * rate; done += block_frames) {
            player.render(pcm.data(), block_frames, rate);
            for (const std::int16_t sample : pcm) checksum = (checksum ^ static_cast<std::uint16_t>(sample)) * 16777619u;
        }
        std::printf("module player probe: %d Hz: %ld s, %u restarts, checksum %08x\n", rate, seconds, player.restarts(),
                    static_cast<unsigned>(checksum));
    }
    return 0;
}
