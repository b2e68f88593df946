// The intro's scenes in their fixed order; the secret part is the third way out beside the two of
// ways_out/.
#pragma once

#include <cstdint>

namespace driver {

// The program entry: memory, sound set-up, mode switch, module load, title, pictures, main scene.
[[noreturn]] void program_entry();

void title_screen();
// Holds the screen for up to 2240 passes; ESC goes to shutdown, SPACE to the secret part.
void page_wait();
[[noreturn]] void main_scene();
[[noreturn]] void secret_part();

struct driver_state {
    std::uint16_t wait_counter = 0;
    // True from the end of the title on: SPACE opens the secret part only once the pictures are
    // loaded and the band is set up.
    bool secret_part_ready = false;
};

extern driver_state driver;

// Puts every subsystem's state back to its start-of-run value (tests run many intros in one process).
void reset_intro_state();

}  // namespace driver
