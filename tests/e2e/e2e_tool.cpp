// Helpers for the end-to-end script: compare a window screenshot with the title picture of the data
// file, ask a window to close as a window manager would, and look at captured sound.
//
//   e2e_tool screen <shot.ppm> <tarvelox.dat>   the title, fully faded in, fills the window at 4:3
//   e2e_tool close <window id>                  sends WM_DELETE_WINDOW
//   e2e_tool sound <capture.raw> <silent bytes>  16-bit capture: silent at first, sound later
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layout.h"

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;
// The fader moves only colours 0..79 to the title palette; the rest keep the adapter's defaults.
constexpr int faded_colours = 80;

std::vector<std::uint8_t> read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Binary PPM (P6, maxval 255) as ImageMagick writes it.
bool read_ppm(const char* path, image& out) {
    const auto bytes = read_all(path);
    std::size_t at = 0;
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(bytes[at]) != 0) {
                if (!t.empty()) break;
                ++at;
            } else {
                t += static_cast<char>(bytes[at++]);
            }
        }
        return t;
    };
    if (token() != "P6") return false;
    out.width = std::atoi(token().c_str());
    out.height = std::atoi(token().c_str());
    if (token() != "255") return false;
    ++at;
    const std::size_t need = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3;
    if (out.width <= 0 || out.height <= 0 || bytes.size() - at < need) return false;
    out.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + need));
    return true;
}

std::uint8_t expand(std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); }

int check_screen(const char* shot_path, const char* data_path) {
    image shot;
    if (!read_ppm(shot_path, shot)) {
        std::fprintf(stderr, "%s: not a screenshot this tool can read\n", shot_path);
        return 2;
    }
    const auto data = read_all(data_path);
    if (data.size() < layout::title_palette_offset + layout::palette_bytes) {
        std::fprintf(stderr, "%s: too short to hold the title\n", data_path);
        return 2;
    }
    // The picture at 4:3, letterboxed the way the host does it.
    int w = shot.width, h = shot.height;
    if (w * 3 > h * 4) w = h * 4 / 3; else h = w * 3 / 4;
    const int x0 = (shot.width - w) / 2, y0 = (shot.height - h) / 2;

    int points = 0, lit = 0, wrong = 0;
    for (int y = 1; y < rows; y += 6) {
        for (int x = 2; x < columns; x += 7) {
            const int left = (x * w + columns - 1) / columns, right = ((x + 1) * w + columns - 1) / columns;
            const int top = (y * h + rows - 1) / rows, bottom = ((y + 1) * h + rows - 1) / rows;
            const int sx = x0 + (left + right - 1) / 2, sy = y0 + (top + bottom - 1) / 2;
            const std::uint8_t index = data[layout::title_picture_offset + static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)];
            if (index >= faded_colours) continue;
            const std::uint8_t* want = &data[layout::title_palette_offset + 3 * std::size_t{index}];
            const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(shot.width) +
                                                 static_cast<std::size_t>(sx)) * 3];
            ++points;
            if (want[0] + want[1] + want[2] > 0) ++lit;
            if (got[0] != expand(want[0]) || got[1] != expand(want[1]) || got[2] != expand(want[2])) {
                if (++wrong <= 5) {
                    std::fprintf(stderr, "title pixel (%d,%d) at (%d,%d): got %d,%d,%d, want %d,%d,%d\n", x, y, sx, sy,
                                 got[0], got[1], got[2], expand(want[0]), expand(want[1]), expand(want[2]));
                }
            }
        }
    }
    // Letterbox bars, when there are any, are black.
    if (x0 > 0 || y0 > 0) {
        const std::uint8_t* corner = &shot.rgb[0];
        if (corner[0] + corner[1] + corner[2] != 0) {
            std::fprintf(stderr, "the letterbox bar is not black\n");
            ++wrong;
        }
    }
    std::printf("%d of %d title points as expected (%d of them not black), window %dx%d\n", points - wrong, points,
                lit, shot.width, shot.height);
    if (lit < points / 4) {
        std::fprintf(stderr, "the title picture is mostly black: the check would prove nothing\n");
        return 1;
    }
    return wrong == 0 ? 0 : 1;
}

int close_window(const char* id_text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    const Window window = std::strtoul(id_text, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int check_sound(const char* path, const char* silent_text) {
    const auto bytes = read_all(path);
    const std::size_t silent = std::strtoul(silent_text, nullptr, 0);
    if (bytes.size() <= silent) {
        std::fprintf(stderr, "%s: %zu bytes, fewer than the %zu expected silent ones\n", path, bytes.size(), silent);
        return 1;
    }
    for (std::size_t i = 0; i < silent; ++i) {
        if (bytes[i] != 0) {
            std::fprintf(stderr, "%s: sound at byte %zu, before the music should start\n", path, i);
            return 1;
        }
    }
    std::size_t loud = 0;
    for (std::size_t i = silent; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        if (sample > 256 || sample < -256) ++loud;
    }
    std::printf("%zu bytes captured, %zu loud samples after the first %zu bytes\n", bytes.size(), loud, silent);
    return loud > 1000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "screen" && argc == 4) return check_screen(argv[2], argv[3]);
    if (what == "close" && argc == 3) return close_window(argv[2]);
    if (what == "sound" && argc == 4) return check_sound(argv[2], argv[3]);
    std::fprintf(stderr, "usage: e2e_tool screen <shot.ppm> <data file> | close <window id> | sound <raw> <silent bytes>\n");
    return 2;
}
