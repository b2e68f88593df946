/*
 * Powers on the host and the intro, then runs the entry until a thrown process_end supplies the
 * exit status.
 */
#include "run_intro.h"

#include "driver/scenes.h"

namespace hw {

void power_on(host& h) {
    install_host(h);
    reset_machine();
    driver::reset_intro_state();
}

int run_intro(host& h) {
    power_on(h);
    try {
        driver::program_entry();
    } catch (const process_end& end) {
        return end.status;
    }
}

}  // namespace hw
