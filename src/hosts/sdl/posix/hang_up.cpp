#include <signal.h>

#include "sdl/hang_up.h"

namespace hosts::sdl {

namespace {

// SIGHUP, the terminal closed. SDL turns SIGINT and SIGTERM into its quit event itself.
volatile sig_atomic_t noted = 0;

void note_hang_up(int) { noted = 1; }

}  // namespace

void watch_for_hang_up() {
    struct sigaction on_hang_up {};
    on_hang_up.sa_handler = &note_hang_up;
    sigemptyset(&on_hang_up.sa_mask);
    ::sigaction(SIGHUP, &on_hang_up, nullptr);
}

bool hung_up() { return noted != 0; }

}  // namespace hosts::sdl
