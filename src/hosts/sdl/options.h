// The real program's command line: a few options for players, read by one table. With none the
// intro runs exactly as it always has.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/picture/scaling.h"

namespace hosts::sdl {

struct window_size {
    int width = 0, height = 0;
};

struct options {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    std::optional<window_size> window;
    // Answers to the set-up dialogue's questions: a device name as the sound system lists it,
    // "default" or "none"; a replay rate the dialogue offers.
    std::optional<std::string> sound;
    std::optional<std::int32_t> rate;
    // How the picture is scaled and how it looks (scaling.h); the keys change the look later.
    hosts::picture::scale_mode scale = hosts::picture::scale_mode::sharp;
    hosts::picture::picture_look look = hosts::picture::picture_look::plain;
};

struct parsed_options {
    options chosen;
    // Empty when the command line was good; otherwise one line naming what is wrong.
    std::string error;
};

// The arguments after the program's name.
parsed_options parse_options(std::span<const char* const> arguments);

std::string usage_text();

// What stderr gets for a line the program cannot follow: the refusal, then where the usage is.
std::string refusal_text(std::string_view refusal);

// Window sizes the options accept: the picture's own 4:3 size at the least.
inline constexpr window_size smallest_window{320, 240};
inline constexpr int largest_window_side = 16384;

}  // namespace hosts::sdl
