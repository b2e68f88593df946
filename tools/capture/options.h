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

// The video's picture size, 4:3 and a whole multiple of 320 pixels across.
struct video_size {
    int width = 1280;
    int height = 960;
};

struct options {
    std::string out_dir;     // frame pictures, music.wav and the contact sheet go here, if given
    std::string video_file;  // the video goes here, if given
    double seconds = 60.0;
    std::uint64_t every = 35;
    std::vector<key_press> keys;
    std::string data_file;  // empty: tarvelox.dat, looked for as the real program looks for it
    bool scale = false;
    video_size size;
    int fps = 0;  // 0: the intro's own rate; else 50 or 60, each video frame the intro frame shown then
    bool help = false;
};

inline constexpr double longest_run_seconds = 3600.0;
inline constexpr std::uint64_t max_video_width = 3840;

// Parses argv; on a bad command line returns nothing and puts the reason in `error`.
std::optional<options> parse_options(int argc, char** argv, std::string& error);
// Parses WIDTHxHEIGHT; refuses a size whose pixels would not all be the same width.
std::optional<video_size> parse_size(const std::string& text, std::string& error);
// Parses SECONDS:NAME[:HOLD], NAME being esc, space or a make code 1..127.
std::optional<key_press> parse_key(const std::string& text, std::string& error);

extern const char usage_text[];

}  // namespace capture
