// The intro's run on a host: what every program does to start it (the real program once, the page and
// the simulated machine's users once a run). The one room beside the programs' mains that sees both the
// intro and the host side.
#pragma once

#include "host.h"

namespace run {

// Installs `host` on a machine just powered on, with every part of the intro at the start of a run.
void power_on(hw::host& h);

// Runs the intro from its program entry on `h`, from a fresh machine and fresh intro state, on a host
// whose end_process ends the process (the real program): it never returns.
[[noreturn]] void run_to_the_end(hw::host& h);

// Runs the intro from its program entry on `h`, from a fresh machine and fresh intro state, on a host
// whose end_process throws process_end. Returns the exit status; whatever else the host throws (the
// simulated host's frame limit) propagates.
int run_intro(hw::host& h);

}  // namespace run
