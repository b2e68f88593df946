// The music kit: six operations over a four-channel MOD player.
#pragma once

namespace hw {

// The set-up dialogue on the text console: output device and replay rate.
void music_setup();
// Prepares the chosen device.
void music_init();
// Reads the module at the start of the named file into the kit's own memory. Returns true on failure.
bool music_load(const char* name);
// Plays from the first position; at the song's end it starts again from the first position.
void music_start();
// Stops playback and silences the device.
void music_stop();
// Frees the module.
void music_release();

}  // namespace hw
