// The music kit: six operations over a four-channel MOD player.
#pragma once

#include <cstdint>

namespace hw {

// The set-up dialogue on the text console: output device and replay rate.
void music_setup();
// Prepares the chosen device.
void music_init();
// Reads the module from the start of the named file, at most `region_bytes` of it, into the kit's own
// memory. Returns true on failure.
bool music_load(const char* name, std::uint16_t region_bytes);
// Plays from the first position; at the song's end it starts again from the first position.
void music_start();
// Stops playback and silences the device.
void music_stop();
// Frees the module.
void music_release();

}  // namespace hw
