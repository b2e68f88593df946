// The intro's run on the simulated machine: what the real program's main is to the SDL host.
#pragma once

#include "sim_host.h"

namespace sim {

// Installs `host` on a machine just powered on, with every part of the intro at the start of a run:
// tests run many intros in one process.
void power_on(sim_host& host);

// Runs the intro from its program entry on `host`, from a fresh machine and fresh intro state.
// Returns the exit status; frame_limit_reached propagates.
int run_intro(sim_host& host);

}  // namespace sim
