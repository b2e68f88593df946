// F12's picture: the frame on screen as a 320x200 indexed PNG whose palette is the DAC's 256
// colours widened as the presenter widens them, so the file holds the frame's exact pixels. It goes
// to the user's pictures folder as tarvelox-YYYYMMDD-HHMMSS.png (-2, -3... for more in the same
// second), never over a file that is there. It is the one file the program ever writes.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "layout.h"

namespace hosts::sdl {

// The folder pictures go to: XDG_PICTURES_DIR as `xdg-user-dir PICTURES` reads it from
// user-dirs.dirs (read here, no program started), when it is set and a folder; else ~/Pictures when
// that is a folder; else the current folder ("."). On Windows the user's Pictures folder, else ".".
std::string pictures_folder();

struct saved_picture {
    bool saved = false;
    std::string path;     // the file written
    std::string message;  // one line: where it went, or why it could not
};

// Writes the picture into `folder`, named for the local time `when`.
saved_picture save_picture(const std::string& folder, const std::array<std::uint8_t, layout::screen_bytes>& screen,
                           const std::array<std::uint8_t, layout::palette_bytes>& dac, std::time_t when);

}  // namespace hosts::sdl
