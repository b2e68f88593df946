// The music's own WebAssembly module, which the page's AudioWorklet instantiates: the module player
// (libopenmpt) rendering where the sound is played, fed the module's bytes once, started and stopped
// by message. The page's main thread uses it too, to learn whether the bytes hold a module when there
// is no sound output to ask.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "common/player/module_player.h"

namespace {

hosts::module_player player;
std::vector<std::uint8_t> module_bytes;
std::vector<std::int16_t> pcm;

}  // namespace

extern "C" {

// Where the page puts the module's `size` bytes before player_load.
EMSCRIPTEN_KEEPALIVE std::uint8_t* player_module_bytes(int size) {
    module_bytes.assign(static_cast<std::size_t>(size), 0);
    return module_bytes.data();
}

// 1 when the bytes hold a module, else 0 (player_load_log says why). Replaces the module before.
EMSCRIPTEN_KEEPALIVE int player_load() {
    const bool loaded = player.load(module_bytes);
    module_bytes = {};
    return loaded ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* player_load_log() { return player.load_log().c_str(); }

EMSCRIPTEN_KEEPALIVE void player_restart() { player.restart(); }

EMSCRIPTEN_KEEPALIVE void player_release() { player.release(); }

// `frames` stereo frames of interleaved 16-bit PCM at `rate` Hz.
EMSCRIPTEN_KEEPALIVE const std::int16_t* player_render(int frames, int rate) {
    pcm.resize(2 * static_cast<std::size_t>(frames));
    player.render(pcm.data(), static_cast<std::size_t>(frames), rate);
    return pcm.data();
}
}
