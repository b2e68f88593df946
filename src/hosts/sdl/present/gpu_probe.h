// What the display offers the presenter, found without loading any GL driver: loading Mesa only to
// learn that it is llvmpipe would cost ~100 MB of memory for the rest of the run.
#pragma once

#include <SDL.h>

#include <optional>

namespace hosts::sdl {

// Whether the display has a GPU, where that is known before any window opens: on every driver the
// host accepts but X11 (Wayland, KMS, Windows); an X server is asked through a window
// (display_has_gpu), and the answer there is empty.
std::optional<bool> gpu_known_without_a_window();

// X11: true when the server hands out direct rendering (DRI2, DRI3) or runs NVIDIA's GLX; Xvfb and
// most remote servers offer neither. The other drivers the host accepts (Wayland, KMS) render
// through the GPU anyway.
bool display_has_gpu(SDL_Window* window);

// X11: true when the server can read the program's memory (MIT-SHM), as a server on this machine
// can: frames then reach it without passing through the socket. A server without the extension, or
// one elsewhere that has it but cannot attach this machine's memory, cannot.
bool display_shares_memory(SDL_Window* window);

}  // namespace hosts::sdl
