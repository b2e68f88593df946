#include "sdl/hang_up.h"

namespace hosts::sdl {

// A console closed under a running program ends the process: Windows allows a console program no
// more than a few seconds to go, too few for the fade, so nothing is noted here.
void watch_for_hang_up() {}

bool hung_up() { return false; }

}  // namespace hosts::sdl
