#include "options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "setup_dialogue.h"

namespace hw::sdl {

namespace {

// A whole decimal number of at most five digits, nothing before or after.
std::optional<int> small_number(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
    return n;
}

// A word of the command line as a refusal shows it: control bytes (a line break, an escape sequence)
// as \xNN, so the refusal stays one line and prints nothing to the terminal but text.
std::string shown(std::string_view word) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::string rates_on_offer() {
    std::string list;
    for (const auto rate : replay_rates) list += (list.empty() ? "" : ", ") + std::to_string(rate);
    return list;
}

std::string set_window(options& o, std::string_view value) {
    const auto x = value.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : small_number(value.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : small_number(value.substr(x + 1));
    if (!width || !height) return "is not WIDTHxHEIGHT";
    if (*width < smallest_window.width || *height < smallest_window.height)
        return "is smaller than " + std::to_string(smallest_window.width) + "x" + std::to_string(smallest_window.height);
    if (*width > largest_window_side || *height > largest_window_side)
        return "is larger than " + std::to_string(largest_window_side) + "x" + std::to_string(largest_window_side);
    o.window = window_size{*width, *height};
    return {};
}

std::string set_sound(options& o, std::string_view value) {
    if (value.empty()) return "is no device name";
    o.sound = std::string(value);
    return {};
}

std::string set_rate(options& o, std::string_view value) {
    const auto rate = small_number(value);
    if (!rate || std::find(replay_rates.begin(), replay_rates.end(), *rate) == replay_rates.end())
        return "is not on offer (" + rates_on_offer() + ")";
    o.rate = *rate;
    return {};
}

std::string set_scale(options& o, std::string_view value) {
    const auto mode = hosts::picture::scale_mode_named(value);
    if (!mode) return "is not one of sharp, exact, integer";
    o.scale = *mode;
    return {};
}

std::string set_look(options& o, std::string_view value) {
    const auto look = hosts::picture::look_named(value);
    if (!look) return "is not one of crt, plain";
    o.look = *look;
    return {};
}

struct rule {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view help;
    bool options::*flag;                              // a switch sets this
    std::string (*set)(options&, std::string_view);  // an option with a value calls this
};

const std::array<rule, 8> rules = {{
    {"--help", "", "show this text and exit (also -h)", &options::help, nullptr},
    {"--version", "", "show the version and the libraries' versions and exit", &options::version, nullptr},
    {"--fullscreen", "", "start in full screen (Alt+Enter still toggles)", &options::fullscreen, nullptr},
    {"--window", "WIDTHxHEIGHT", "open the window at this size (at least 320x240)", nullptr, set_window},
    {"--sound", "DEVICE|none", "answer the sound set-up: an output device by name, default or none", nullptr,
     set_sound},
    {"--rate", "22050|44100|48000", "answer the replay rate question", nullptr, set_rate},
    {"--scale", "sharp|exact|integer",
     "sharp: whole factors, then smooth to 4:3 (the default); exact: nearest; integer: whole factors only", nullptr,
     set_scale},
    {"--look", "crt|plain", "crt: the scan lines of a VGA monitor (F9 toggles it); plain is the default", nullptr,
     set_look},
}};

}  // namespace

parsed_options parse_options(std::span<const char* const> arguments) {
    parsed_options out;
    std::array<bool, rules.size()> seen{};
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // -h is what most programs take for help, and what a user tries first.
        const std::string_view word = !options_ended && std::string_view(arguments[i]) == "-h" ? "--help" : arguments[i];
        if (options_ended || !word.starts_with("--")) {
            out.error = "unexpected argument '" + shown(word) + "'";
            return out;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const auto found = std::find_if(rules.begin(), rules.end(), [&](const rule& r) { return r.name == name; });
        if (found == rules.end()) {
            out.error = "unknown option '" + shown(name) + "'";
            return out;
        }
        const rule& r = *found;
        bool& was_seen = seen[static_cast<std::size_t>(found - rules.begin())];
        if (was_seen) {
            out.error = std::string(name) + " is given twice";
            return out;
        }
        was_seen = true;
        if (r.value.empty()) {
            if (equals != std::string_view::npos) {
                out.error = std::string(name) + " takes no value";
                return out;
            }
            out.chosen.*r.flag = true;
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !std::string_view(arguments[i + 1]).starts_with("--")) {
            value = arguments[++i];
        } else {
            out.error = std::string(name) + " needs a value: " + std::string(r.value);
            return out;
        }
        if (const std::string wrong = r.set(out.chosen, value); !wrong.empty()) {
            out.error = std::string(name) + " '" + shown(value) + "' " + wrong;
            return out;
        }
    }
    return out;
}

std::string usage_text() {
    std::size_t widest = 0;
    for (const rule& r : rules) widest = std::max(widest, r.name.size() + (r.value.empty() ? 0 : r.value.size() + 1));
    std::string text =
        "usage: tarvelox [OPTION]...\n"
        "Without options the intro asks for its sound device in the terminal, then runs until ESC.\n\n";
    for (const rule& r : rules) {
        std::string left = std::string(r.name) + (r.value.empty() ? "" : " " + std::string(r.value));
        left.resize(widest, ' ');
        text += "  " + left + "  " + std::string(r.help) + "\n";
    }
    text +=
        "\nKeys:\n"
        "  1-9, 0     at the sound set-up: an output device (1 the default), 0 for no sound\n"
        "  1, 2, 3    at the sound set-up: the replay rate, 22050, 44100 or 48000 Hz\n"
        "  SPACE      while a page is shown: the secret part\n"
        "  ESC        fade to black and end, from the title, any page or the secret part\n"
        "  Pause      pause the picture and the music, and go on where they stopped\n"
        "  F12        save the picture as a PNG in the pictures folder\n"
        "  F9         the CRT look on and off\n"
        "  Alt+Enter  full screen on and off\n"
        "  Ctrl-C     at the sound set-up: end at once; in the window: end as ESC does\n";
    return text;
}

}  // namespace hw::sdl
