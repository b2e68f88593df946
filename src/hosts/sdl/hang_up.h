// The terminal going away once the set-up is over: the run ends as a closed window ends it. Each
// system has its own (hang_up_posix.cpp, hang_up_windows.cpp).
#pragma once

namespace hosts::sdl {

// From now on a hang-up is noted instead of ending the process.
void watch_for_hang_up();
// True once one was noted.
bool hung_up();

}  // namespace hosts::sdl
