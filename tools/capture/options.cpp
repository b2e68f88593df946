// Command-line parsing for tarvelox-capture, strict: every value is checked and a bad one named.
#include "capture/options.h"

#include <array>
#include <span>
#include <string_view>

#include "common/command_line.h"
#include "layout.h"

namespace capture {

// Turns the command line into one options value, or into a reason for refusing it. A table pairs
// each option with a small function that checks its value, stores it in a shared reading and
// answers with an empty string, or with the text of the refusal. The size and key options hand
// their values to parsers that can also be called alone. Once the whole line is read,
// parse_options checks what no single option can see: that some output was asked for, and that
// options shaping an output come with it.
const char usage_text[] =
    "usage: tarvelox-capture --out DIR [--every N] [--scale] [--seconds S] [--key SECONDS:NAME[:HOLD]]...\n"
    "                        [--data FILE]\n"
    "       tarvelox-capture --video FILE [--size WIDTHxHEIGHT] [--fps 60|50] [--seconds S] [--key ...]\n"
    "Runs the intro on the simulated host (no window, no sound device) and writes\n"
    "  DIR/NNNNNN.png  every N-th frame (default 35), numbered from the mode switch\n"
    "  DIR/music.wav   the music as the real program plays it, in step with the frames\n"
    "  DIR/sheet.png   a contact sheet of the frames taken\n"
    "  FILE            a video with the music: .mp4 (H.264, AAC), .webm or .mkv (VP9, Opus);\n"
    "                  a run the intro ends (ESC) ends on text mode's screen, held 2 s\n"
    "  --size WxH      the video's size, 4:3, the width a multiple of 320 (default 1280x960)\n"
    "  --fps 60|50     re-time the video, each frame the intro frame shown at that instant\n"
    "                  (default: the intro's own 70.086 Hz)\n"
    "  --seconds S     how much of the intro to run (default 60, at most 3600)\n"
    "  --key T:NAME[:HOLD]  press a key T seconds after the mode switch for HOLD seconds\n"
    "                  (default 0.2); NAME is esc, space or a scan code 1..127\n"
    "  --data FILE     the data file (default tarvelox.dat where the program finds it: the\n"
    "                  current folder, the installed data folder, then this tool's folder)\n"
    "  --scale         write 640x480 frames, the 4:3 shape of the display, instead of 320x200\n";

using hosts::command_line::number;
using hosts::command_line::shown;

std::optional<video_size> parse_size(const std::string& text, std::string& error) {
    const auto size = hosts::command_line::size_named<std::uint64_t>(text);
    if (!size) {
        error = "--size needs WIDTHxHEIGHT, got '" + shown(text) + "'";
        return std::nullopt;
    }
    const std::uint64_t w = size->width, h = size->height;
    // Every intro pixel the same whole number of video pixels across, and the picture 4:3 as the
    // display shows it; the rows then follow a fixed pattern of 1.2 times that number.
    constexpr auto across = static_cast<std::uint64_t>(layout::screen_width);
    // Zero is a multiple of 320 too, so the lower bound is needed to refuse it. The upper bounds
    // are tested before the products, which therefore cannot overflow. 1280x960 passes with 4
    // video pixels to each intro pixel and 3840 on both sides of the ratio; 1200x900 is 4:3 as
    // well but leaves a remainder of 240.
    if (w % across != 0 || w < across || w > max_video_width || h > max_video_width || h * 4 != w * 3) {
        error = "--size " + shown(text) +
                " cannot show every pixel the same width: the width must be a multiple of 320 up to 3840 and the "
                "height three quarters of it (320x240, 640x480, 960x720, 1280x960, 1600x1200, ...)";
        return std::nullopt;
    }
    // Both sides are at most 3840 by now, so narrowing to int loses nothing.
    return video_size{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<key_press> parse_key(const std::string& text, std::string& error) {
    const auto first = text.find(':');
    if (first == std::string::npos) {
        error = "--key needs SECONDS:NAME[:HOLD], got '" + shown(text) + "'";
        return std::nullopt;
    }
    // The search starts past the first colon, so "12.5:space:1" splits into "12.5", "space" and
    // "1". With no second colon the name runs to the end of the text.
    const auto second = text.find(':', first + 1);
    const std::string at = text.substr(0, first);
    const std::string name =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // The 0.2 second hold stays unless a second colon brings another; the time and code are both
    // replaced before the key is returned.
    key_press key{0, 0, 0.2};

    const auto seconds = number<double>(at);
    if (!seconds || *seconds < 0 || *seconds > longest_run_seconds) {
        error = "--key time must be a number of seconds from 0 to 3600, got '" + shown(at) + "'";
        return std::nullopt;
    }
    key.at_seconds = *seconds;

    if (name == "esc") {
        // Escape and the space bar by their make codes in PC scan code set 1, the same numbering a
        // numeric name uses.
        key.make_code = 1;
    } else if (name == "space") {
        key.make_code = 57;
    } else {
        const auto code = number<std::uint64_t>(name);
        // The code is read as a wide integer and checked before it is narrowed: 300 is refused
        // here, where a cast alone would turn it into 44. Make codes in this set stay below 128
        // because the top bit marks a release.
        if (!code || *code < 1 || *code > 127) {
            error = "--key name must be esc, space or a scan code from 1 to 127, got '" + shown(name) + "'";
            return std::nullopt;
        }
        key.make_code = static_cast<std::uint8_t>(*code);
    }

    if (second != std::string::npos) {
        const std::string hold_text = text.substr(second + 1);
        const auto hold = number<double>(hold_text);
        // A hold of zero is refused, unlike a press time of zero, which means the mode switch
        // itself. The hold is also limited to the longest run, 3600 seconds.
        if (!hold || *hold <= 0 || *hold > longest_run_seconds) {
            error = "--key hold must be a number of seconds above 0, got '" + shown(hold_text) + "'";
            return std::nullopt;
        }
        key.hold_seconds = *hold;
    }
    return key;
}

namespace {

// The options as they are read, and which of them the line gave.
struct reading {
    options o;
    // These options have defaults, or are checked apart from their values, so the value alone
    // cannot tell whether the line gave them: "--every 35" stores what was already there. The
    // scale and rate need no flag, as giving them always changes their default.
    bool have_out = false, have_every = false, have_size = false;
};

// An empty reason means the rule accepted its value.
std::string done() { return {}; }

// The usage above is written by hand, its lines grouped by what they make: the rules carry no help.
const std::array<hosts::command_line::rule<reading>, 10> rules = {{
    {"--help", "", "", [](reading& r, std::string_view) {
         r.o.help = true;
         return done();
     }},
    {"--out", "DIR", "", [](reading& r, std::string_view value) {
         if (value.empty()) return std::string("--out needs a directory name");
         r.o.out_dir = value;
         r.have_out = true;
         return done();
     }},
    {"--every", "N", "", [](reading& r, std::string_view value) {
         const auto n = number<std::uint64_t>(value);
         // The missing value is tested first, so the number is read only when parsing succeeded.
         // Zero is refused along with anything above a million.
         if (!n || *n < 1 || *n > 1'000'000)
             return "--every must be a whole number of frames from 1, got '" + shown(value) + "'";
         r.o.every = *n;
         r.have_every = true;
         return done();
     }},
    {"--scale", "", "", [](reading& r, std::string_view) {
         r.o.scale = true;
         return done();
     }},
    {"--seconds", "S", "", [](reading& r, std::string_view value) {
         const auto s = number<double>(value);
         if (!s || *s <= 0 || *s > longest_run_seconds)
             return "--seconds must be a number above 0 and at most 3600, got '" + shown(value) + "'";
         r.o.seconds = *s;
         return done();
     }},
    {"--key", "SECONDS:NAME[:HOLD]", "",
     [](reading& r, std::string_view value) {
         // The parser reports through its own local string, which becomes this rule's answer;
         // nothing is stored in the reading when it fails.
         std::string error;
         const auto key = parse_key(std::string(value), error);
         if (!key) return error;
         // Presses are appended, so several keys are kept in the order they were given, not sorted
         // by time.
         r.o.keys.push_back(*key);
         return done();
     },
     true},
    {"--data", "FILE", "", [](reading& r, std::string_view value) {
         if (value.empty()) return std::string("--data needs a file name");
         r.o.data_file = value;
         return done();
     }},
    {"--video", "FILE", "", [](reading& r, std::string_view value) {
         if (value.empty()) return std::string("--video needs a file name");
         r.o.video_file = value;
         return done();
     }},
    {"--size", "WIDTHxHEIGHT", "", [](reading& r, std::string_view value) {
         std::string error;
         const auto size = parse_size(std::string(value), error);
         if (!size) return error;
         r.o.size = *size;
         r.have_size = true;
         return done();
     }},
    {"--fps", "60|50", "", [](reading& r, std::string_view value) {
         if (value != "60" && value != "50") return "--fps must be 60 or 50, got '" + shown(value) + "'";
         // Only the two accepted spellings reach this line, so anything but "60" is "50".
         r.o.fps = value == "60" ? 60 : 50;
         return done();
     }},
}};

}  // namespace

std::optional<options> parse_options(int argc, char** argv, std::string& error) {
    reading r;
    // The program's own name is skipped, and an argc of zero gives an empty list instead of a
    // negative length.
    error = hosts::command_line::read(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)), rules, r);
    if (!error.empty()) return std::nullopt;
    // Help leaves before the checks below, so asking for it needs no output option. A refusal from
    // the table still comes first.
    if (r.o.help) return r.o;
    if (!r.have_out && r.o.video_file.empty()) {
        error = "--out DIR or --video FILE is required";
        return std::nullopt;
    }
    // Giving --scale with only a video is refused instead of being ignored, since it affects just
    // the frame pictures.
    if (!r.have_out && (r.have_every || r.o.scale)) {
        error = "--every and --scale choose the frame pictures: they need --out DIR";
        return std::nullopt;
    }
    // The size needs its flag because an explicit 1280x960 equals the default; a rate of 0 cannot
    // be typed, so any other value shows that --fps was given.
    if (r.o.video_file.empty() && (r.have_size || r.o.fps != 0)) {
        error = "--size and --fps shape the video: they need --video FILE";
        return std::nullopt;
    }
    return r.o;
}

}  // namespace capture
