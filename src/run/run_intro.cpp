/*
 * Installs the host before the machine and intro state are reset, then enters the program;
 * run_intro turns a thrown process_end into its return value.
 */
#include "run_intro.h"

#include "driver/scenes.h"

namespace run {

void power_on(hw::host& h) {
    hw::install_host(h);
    hw::reset_machine();
    driver::reset_intro_state();
}

void run_to_the_end(hw::host& h) {
    power_on(h);
    driver::program_entry();
}

int run_intro(hw::host& h) {
    power_on(h);
    try {
        driver::program_entry();
    } catch (const hw::process_end& end) {
        return end.status;
    }
}

}  // namespace run
