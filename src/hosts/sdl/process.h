// What the real program sets up in its own process before the host is made; each system has its
// own in a file of its own.
#pragma once

#include <string>

namespace hosts::sdl {

void prepare_process();
// Which display a failure to open one concerns, as " (...)" for its message, or empty.
std::string display_named();

}  // namespace hosts::sdl
