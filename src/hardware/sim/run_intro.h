// The intro's run on the simulated machine: what the real program's main is to the SDL host.
#pragma once

#include "hardware/sim/sim_host.h"

namespace sim {

// Runs the intro from its program entry on `host`, from a fresh machine and fresh intro state.
// Returns the exit status; frame_limit_reached propagates.
int run_intro(sim_host& host);

}  // namespace sim
