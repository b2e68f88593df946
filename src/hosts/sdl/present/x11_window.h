// The window's size as the X server has it. SDL's own idea can differ: without a window manager a
// full-screen request changes SDL's size at once but leaves the window as it was. Every back end
// draws into what the server shows.
#pragma once

#include <SDL.h>

namespace hosts::sdl {

// Leaves width and height as they are unless the window is an X11 window whose size the server
// tells. One round trip: ask it on a redraw, never once a frame.
void x11_window_size(SDL_Window* window, int& width, int& height);

}  // namespace hosts::sdl
