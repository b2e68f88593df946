// The intro's two ways out to DOS, the one place every layer may call: shutdown (ESC: fade to
// black, music off, end text) and error_exit (a message straight after the mode switch back). Both
// end the process and never return.
#pragma once

namespace ways_out {

[[noreturn]] void shutdown();
[[noreturn]] void error_exit(const char* message);

// "$"-terminated console texts.
extern const char end_text[];
extern const char data_file_failure_message[];
extern const char memory_failure_message[];

struct ways_out_state {
    // Set once the music plays: only then does shutdown stop it.
    bool music_started = false;
};

extern ways_out_state state;

}  // namespace ways_out
