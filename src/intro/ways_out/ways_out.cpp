/*
 * Both ways out go back to text mode before they print, so the message lands on a text screen, and
 * end the process as their last step.
 */
#include "ways_out/ways_out.h"

#include "display/screen.h"
#include "hardware/dos.h"
#include "hardware/music_kit.h"

namespace ways_out {

const char end_text[] =
    "\n\rHohoo! Intro released 5.11.1993 \n\r"
    "To kontak us, find the secret-bart (tosi hanka-la!) \n\r$";
const char data_file_failure_message[] = "Data file corrupted ! $";
const char memory_failure_message[] = "Not enough memory to run, sorry. $";

ways_out_state state;

void shutdown() {
    display::display.target.fill(0);
    display::fade_to_target();
    if (state.music_started) hw::music_stop();
    // Runs even when no music was started, unlike the stop above, which depends on the flag.
    hw::music_release();
    display::set_text_mode();
    hw::dos_print(end_text);
    hw::dos_end_process();
}

void error_exit(const char* message) {
    display::set_text_mode();
    hw::dos_print(message);
    hw::dos_end_process();
}

}  // namespace ways_out
