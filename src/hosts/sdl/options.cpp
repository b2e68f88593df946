/*
 * Reads the command line into an options struct by way of one table of rules, each row holding an
 * option's name, its value's form, its help text and the function that stores it. The same table
 * feeds the usage text, so parsing and help take their options from one place. Each setter returns
 * an empty string when it has stored the value, or a finished refusal that ends up in
 * parsed_options::error.
 */
#include "sdl/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/command_line.h"
#include "common/setup_dialogue.h"

namespace hosts::sdl {

namespace {

using hosts::command_line::shown;

// Puts the option first, then the value in quotes, then the reason, as in: --scale 'big' is not
// one of sharp, exact, integer.
std::string refused(std::string_view name, std::string_view value, const std::string& wrong) {
    return std::string(name) + " '" + shown(value) + "' " + wrong;
}

std::string set_window(options& o, std::string_view value) {
    const auto size = command_line::size_named<int>(value);
    if (!size) return refused("--window", value, "is not WIDTHxHEIGHT");
    // One short side is enough to refuse: 640x200 fails on its height alone. The limits themselves
    // pass, so 320x240 is accepted, as is a side of 16384 below.
    if (size->width < smallest_window.width || size->height < smallest_window.height)
        return refused("--window", value,
                       "is smaller than " + std::to_string(smallest_window.width) + "x" +
                           std::to_string(smallest_window.height));
    if (size->width > largest_window_side || size->height > largest_window_side)
        return refused("--window", value,
                       "is larger than " + std::to_string(largest_window_side) + "x" +
                           std::to_string(largest_window_side));
    // Reached only after both limits hold, so a refused size leaves the option unset.
    o.window = window_size{size->width, size->height};
    return {};
}

// Only an empty name is refused here. Whether the device exists is asked later, by main through
// the host's sound before the window opens; "default" and "none" are stored as plain text like any
// other name.
std::string set_sound(options& o, std::string_view value) {
    if (value.empty()) return refused("--sound", value, "is no device name");
    o.sound = std::string(value);
    return {};
}

std::string set_rate(options& o, std::string_view value) {
    const auto rate = command_line::number<std::int32_t>(value);
    // The empty case comes first, so the search never reads a missing number. 5000 is a number but
    // not a listed rate, and is refused like a word would be. The help row and the key list below
    // spell the rates out by hand and must follow any change to replay_rates.
    if (!rate || std::find(replay_rates.begin(), replay_rates.end(), *rate) == replay_rates.end())
        return refused("--rate", value, "is not on offer (" + replay_rates_listed() + ")");
    o.rate = *rate;
    return {};
}

std::string set_scale(options& o, std::string_view value) {
    const auto mode = hosts::picture::scale_mode_named(value);
    // The names in this message are written by hand, so a new mode has to be added here and in its
    // help row too.
    if (!mode) return refused("--scale", value, "is not one of sharp, exact, integer");
    o.scale = *mode;
    return {};
}

std::string set_look(options& o, std::string_view value) {
    const auto look = hosts::picture::look_named(value);
    if (!look) return refused("--look", value, "is not one of crt, plain");
    o.look = *look;
    return {};
}

// The 8 has to grow with a new row, or the array does not compile. Rows with an empty second
// column take no value and only set a flag.
const std::array<command_line::rule<options>, 8> rules = {{
    {"--help", "", "show this text and exit (also -h)", command_line::set_flag<&options::help>},
    {"--version", "", "show the version and the libraries' versions and exit", command_line::set_flag<&options::version>},
    {"--fullscreen", "", "start in full screen (Alt+Enter still toggles)", command_line::set_flag<&options::fullscreen>},
    {"--window", "WIDTHxHEIGHT", "open the window at this size (at least 320x240)", set_window},
    {"--sound", "DEVICE|none", "answer the sound set-up: an output device by name, default or none", set_sound},
    {"--rate", "HZ",
     "answer the replay rate question: 4000 to 36000 in steps of 4000,\n"
     "44100 or 62799",
     set_rate},
    {"--scale", "sharp|exact|integer",
     "sharp (the default): every intro pixel the same size,\n"
     "edges blended over one window pixel at most;\n"
     "exact: nearest neighbour alone, no blending;\n"
     "integer: whole factors only, letterboxed",
     set_scale},
    {"--look", "crt|plain", "crt: the scan lines of a VGA monitor (F9 toggles it); plain is the default", set_look},
}};

}  // namespace

// The setters write straight into out.chosen, so look at error first, as main does before it acts
// on any option.
parsed_options parse_options(std::span<const char* const> arguments) {
    parsed_options out;
    out.error = command_line::read(arguments, rules, out.chosen);
    return out;
}

std::string refusal_text(std::string_view refusal) { return command_line::refusal_lines("tarvelox", refusal); }

std::string usage_text() {
    std::string text =
        "usage: tarvelox [OPTION]...\n"
        "Without options the intro asks for its sound device in the terminal, then runs until ESC.\n\n";
    text += command_line::option_lines(rules);
    // This part is fixed text, not drawn from the key tables: a key changed in host_command_of
    // needs its line changed here.
    text +=
        "\nKeys:\n"
        "  1-9, 0     at the sound set-up: an output device (1 the default), 0 for no sound\n"
        "  1-9, A, B  at the sound set-up: the replay rate, 1-9 for 4000 to 36000 Hz in steps\n"
        "             of 4000, A for 44100 Hz, B for 62799 Hz\n"
        "  SPACE      while a page is shown: the secret part\n"
        "  ESC        fade to black and end, from the title, any page or the secret part\n"
        "  Pause      pause the picture and the music, and go on where they stopped\n"
        "  F10        as Pause, for keyboards without a Pause key\n"
        "  F12        save the picture as a PNG in the pictures folder\n"
        "  F9         the CRT look on and off\n"
        "  Alt+Enter  full screen on and off\n"
        "  Ctrl-C     at the sound set-up: end at once; in the window: end as ESC does\n";
    return text;
}

}  // namespace hosts::sdl
