// Command-line parsing for tarvelox-capture, strict: every value is checked and a bad one named.
#include "options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "layout.h"

namespace capture {

// Turns the command line into an options value, or into a message naming what was wrong.
// parse_options walks the arguments once and passes sizes and key presses to parse_size and
// parse_key; all three rest on two number readers that accept a text only when the whole of it is
// a number. The first failure ends parsing with an empty optional and `error` set. Rules that tie
// options together wait until the loop is done, so options may come in any order. The limits
// quoted in the texts are written by hand and must be kept in step with the checks.
const char usage_text[] =
    "usage: tarvelox-capture --out DIR [--every N] [--scale] [--seconds S] [--key SECONDS:NAME[:HOLD]]...\n"
    "                        [--data FILE]\n"
    "       tarvelox-capture --video FILE [--size WIDTHxHEIGHT] [--fps 60|50] [--seconds S] [--key ...]\n"
    "Runs the intro on the simulated host (no window, no sound device) and writes\n"
    "  DIR/NNNNNN.png  every N-th frame (default 35), numbered from the mode switch\n"
    "  DIR/music.wav   the music as the real program plays it, in step with the frames\n"
    "  DIR/sheet.png   a contact sheet of the frames taken\n"
    "  FILE            a video with the music: .mp4 (H.264, AAC), .webm or .mkv (VP9, Opus)\n"
    "  --size WxH      the video's size, 4:3, the width a multiple of 320 (default 1280x960)\n"
    "  --fps 60|50     re-time the video, each frame the intro frame shown at that instant\n"
    "                  (default: the intro's own 70.086 Hz)\n"
    "  --seconds S     how much of the intro to run (default 60, at most 3600)\n"
    "  --key T:NAME[:HOLD]  press a key T seconds after the mode switch for HOLD seconds\n"
    "                  (default 0.2); NAME is esc, space or a scan code 1..127\n"
    "  --data FILE     the data file (default tarvelox.dat where the program finds it: the\n"
    "                  current folder, the installed data folder, then this tool's folder)\n"
    "  --scale         write 640x480 frames, the 4:3 shape of the display, instead of 320x200\n";

namespace {

std::optional<double> parse_number(std::string_view text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end test refuses "1.5s". It
    // also reads "inf" and "nan", which isfinite turns away before they reach the range checks.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parse_whole(std::string_view text) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A minus sign is no match for an unsigned type, and a value over 64 bits sets `ec`, so
    // neither wraps round to a plausible number.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<video_size> parse_size(const std::string& text, std::string& error) {
    const auto x = text.find('x');
    // With no 'x' the width text is empty and fails to parse. A second 'x' stays in the height
    // text: "640x480x2" leaves "480x2", which is refused.
    const auto w = parse_whole(std::string_view(text).substr(0, x == std::string::npos ? 0 : x));
    const auto h = x == std::string::npos ? std::nullopt : parse_whole(std::string_view(text).substr(x + 1));
    if (!w || !h) {
        error = "--size needs WIDTHxHEIGHT, got '" + text + "'";
        return std::nullopt;
    }
    // Every intro pixel the same whole number of video pixels across, and the picture 4:3 as the
    // display shows it; the rows then follow a fixed pattern of 1.2 times that number.
    constexpr auto across = static_cast<std::uint64_t>(layout::screen_width);
    // The upper limits come before the products so that these cannot overflow, and `*w < across`
    // catches 0, which passes the remainder test. 1280x960 fits: 1280 is 4 * 320, and 960 * 4 =
    // 1280 * 3 = 3840.
    if (*w % across != 0 || *w < across || *w > max_video_width || *h > max_video_width || *h * 4 != *w * 3) {
        error = "--size " + text +
                " cannot show every pixel the same width: the width must be a multiple of 320 up to 3840 and the "
                "height three quarters of it (320x240, 640x480, 960x720, 1280x960, 1600x1200, ...)";
        return std::nullopt;
    }
    return video_size{static_cast<int>(*w), static_cast<int>(*h)};
}

std::optional<key_press> parse_key(const std::string& text, std::string& error) {
    const auto first = text.find(':');
    if (first == std::string::npos) {
        error = "--key needs SECONDS:NAME[:HOLD], got '" + text + "'";
        return std::nullopt;
    }
    // "2.5:space:1" splits into time 2.5, name "space" and hold 1. A third colon would stay in the
    // hold text and make it fail as a number.
    const auto second = text.find(':', first + 1);
    const std::string at = text.substr(0, first);
    const std::string name =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // The hold of 0.2 seconds stands unless a second colon follows the name.
    key_press key{0, 0, 0.2};

    const auto seconds = parse_number(at);
    // Zero is allowed here, a press right at the mode switch, while a hold of zero is refused
    // below.
    if (!seconds || *seconds < 0 || *seconds > longest_run_seconds) {
        error = "--key time must be a number of seconds from 0 to 3600, got '" + at + "'";
        return std::nullopt;
    }
    key.at_seconds = *seconds;

    if (name == "esc") {
        key.make_code = 1;
    } else if (name == "space") {
        key.make_code = 57;
    } else {
        const auto code = parse_whole(name);
        // PC make codes fit in seven bits, as the eighth marks a release; the range also makes the
        // cast to a byte lossless.
        if (!code || *code < 1 || *code > 127) {
            error = "--key name must be esc, space or a scan code from 1 to 127, got '" + name + "'";
            return std::nullopt;
        }
        key.make_code = static_cast<std::uint8_t>(*code);
    }

    // Tests for the colon, not for text after it, so "5:esc:" is an error and does not fall back
    // to the default hold.
    if (second != std::string::npos) {
        const std::string hold_text = text.substr(second + 1);
        const auto hold = parse_number(hold_text);
        if (!hold || *hold <= 0 || *hold > longest_run_seconds) {
            error = "--key hold must be a number of seconds above 0, got '" + hold_text + "'";
            return std::nullopt;
        }
        key.hold_seconds = *hold;
    }
    return key;
}

std::optional<options> parse_options(int argc, char** argv, std::string& error) {
    options o;
    bool have_out = false, have_every = false, have_size = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help returns at once, skipping later arguments and the checks after the loop; a bad
        // argument before it is still reported first.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        if (arg == "--scale") {
            o.scale = true;
            continue;
        }
        // An option that takes a value needs an entry here and a branch below. Without the entry
        // it is unknown; without the branch it ends up in the last else, as --data.
        const bool takes_value = arg == "--out" || arg == "--seconds" || arg == "--every" || arg == "--key" ||
                                 arg == "--data" || arg == "--video" || arg == "--size" || arg == "--fps";
        if (!takes_value) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // Stepping `i` here keeps the loop from reading the value as an option. Given twice, an
        // option keeps its last value, except --key, which adds a press each time.
        const std::string value = argv[++i];
        if (arg == "--out") {
            if (value.empty()) {
                error = "--out needs a directory name";
                return std::nullopt;
            }
            o.out_dir = value;
            have_out = true;
        } else if (arg == "--seconds") {
            const auto s = parse_number(value);
            if (!s || *s <= 0 || *s > longest_run_seconds) {
                error = "--seconds must be a number above 0 and at most 3600, got '" + value + "'";
                return std::nullopt;
            }
            o.seconds = *s;
        } else if (arg == "--every") {
            const auto n = parse_whole(value);
            if (!n || *n < 1 || *n > 1'000'000) {
                error = "--every must be a whole number of frames from 1, got '" + value + "'";
                return std::nullopt;
            }
            o.every = *n;
            have_every = true;
        } else if (arg == "--video") {
            if (value.empty()) {
                error = "--video needs a file name";
                return std::nullopt;
            }
            o.video_file = value;
        } else if (arg == "--size") {
            const auto size = parse_size(value, error);
            if (!size) return std::nullopt;
            o.size = *size;
            have_size = true;
        } else if (arg == "--fps") {
            // Compared as text, so "60.0" is refused too. Since 0 cannot be entered, `fps` at 0
            // means that the option was not given.
            if (value != "60" && value != "50") {
                error = "--fps must be 60 or 50, got '" + value + "'";
                return std::nullopt;
            }
            o.fps = value == "60" ? 60 : 50;
        } else if (arg == "--key") {
            const auto key = parse_key(value, error);
            if (!key) return std::nullopt;
            o.keys.push_back(*key);
        } else {
            if (value.empty()) {
                error = "--data needs a file name";
                return std::nullopt;
            }
            o.data_file = value;
        }
    }
    if (!have_out && o.video_file.empty()) {
        error = "--out DIR or --video FILE is required";
        return std::nullopt;
    }
    // `every` and `size` hold defaults, so their values cannot tell whether the user gave them;
    // the have_ flags can.
    if (!have_out && (have_every || o.scale)) {
        error = "--every and --scale choose the frame pictures: they need --out DIR";
        return std::nullopt;
    }
    if (o.video_file.empty() && (have_size || o.fps != 0)) {
        error = "--size and --fps shape the video: they need --video FILE";
        return std::nullopt;
    }
    // On this path at least one output is set, and picture or video settings appear only with the
    // output they belong to.
    return o;
}

}  // namespace capture
