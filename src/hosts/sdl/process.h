// What the real program sets up in its own process before the host is made; each system has its
// own in a file of its own.
#pragma once

#include <string>

namespace hosts::sdl {

void prepare_process();
// Which display a failure to open one concerns, as " (...)" for its message, or empty.
std::string display_named();
// Whether the window is left open in text mode for the end of the process to take down, rather than
// closed when the intro leaves graphics mode: the intro does so only on its way out, its last lines
// and the process's end right after.
bool window_goes_with_the_process();

}  // namespace hosts::sdl
