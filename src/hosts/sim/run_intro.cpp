/*
 * Starts the intro on a clean machine and turns the process_end thrown at its end into a return
 * value.
 */
#include "run_intro.h"

#include "driver/scenes.h"
#include "host.h"

namespace sim {

void power_on(sim_host& host) {
    hw::install_host(host);
    hw::reset_machine();
    driver::reset_intro_state();
}

int run_intro(sim_host& host) {
    power_on(host);
    try {
        driver::program_entry();
    } catch (const process_end& end) {
        return end.status;
    }
}

}  // namespace sim
