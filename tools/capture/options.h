// The capture tool's command line: what to run, how long, which keys, and where the files go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

struct key_press {
    double at_seconds;
    std::uint8_t make_code;
    double hold_seconds;
};

struct options {
    std::string out_dir;
    double seconds = 60.0;
    std::uint64_t every = 35;
    std::vector<key_press> keys;
    std::string data_file = "tarvelox.dat";
    bool scale = false;
    bool help = false;
};

inline constexpr double longest_run_seconds = 3600.0;

// Parses argv; on a bad command line returns nothing and puts the reason in `error`.
std::optional<options> parse_options(int argc, char** argv, std::string& error);
// Parses SECONDS:NAME[:HOLD], NAME being esc, space or a make code 1..127.
std::optional<key_press> parse_key(const std::string& text, std::string& error);

extern const char usage_text[];

}  // namespace capture
