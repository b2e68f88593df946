// Helpers for the end-to-end scripts: compare a window screenshot with the title picture of the data
// file or with a captured frame, ask a window to close as a window manager would, and look at
// captured sound.
//
//   e2e_tool screen <shot.ppm> <tarvelox.dat>   the title, fully faded in, fills the window at 4:3
//   e2e_tool frame <shot.ppm> <frame.png>       a 320x200 frame of the capture tool's fills it so
//   e2e_tool close <window id>                  sends WM_DELETE_WINDOW
//   e2e_tool fading <window id> <tarvelox.dat> <seconds> <passes>
//                                               within the seconds the window shows the title on
//                                               its way to black, at most the passes into the fade
//   e2e_tool sound <capture.raw> <silent bytes>  16-bit capture: silent at first, sound later
//   e2e_tool crt <shot.ppm> <tarvelox.dat>       the title with the CRT look: down every flat area
//                                               the brightness rises and falls twice a row
//   e2e_tool resumed <capture.raw> <music.wav>   16-bit stereo capture at 44100 Hz with a pause in the
//                                               music: silent for at least 1.5 s, then the music goes
//                                               on from the very sample it stopped at
//   e2e_tool rendered <capture.raw> <tarvelox.dat> <rate>
//                                               16-bit stereo capture: from its first sound on, two
//                                               seconds of the data file's module as the module
//                                               player renders it at <rate> Hz, sample for sample
//                                               (libopenmpt's rounding aside)
//   e2e_tool picture <saved.png> <frame.png> <tarvelox.dat>
//                                               F12's PNG: 320x200, indexed, 256 colours: the title
//                                               palette widened and the adapter's defaults after
//                                               it; its pixels those of the capture tool's frame
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/player/module_player.h"
#include "layout.h"
#include "vga.h"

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

// What one point of the 320x200 picture should show on screen, or nothing when it does not count.
struct wanted_point {
    bool counts;
    std::uint8_t r, g, b;
};

// How the screenshot's points spread over the picture compare with what was wanted.
struct tally {
    int points = 0, lit = 0, wrong = 0;
};

// Samples the screenshot at points spread over the picture, letterboxed at 4:3 the way the host
// does it, against what `want` says each should show; the first wrong points are reported when
// `what` names the picture.
tally tally_screen(const image& shot, const char* what, const std::function<wanted_point(int, int)>& want) {
    int w = shot.width, h = shot.height;
    if (w * 3 > h * 4) w = h * 4 / 3; else h = w * 3 / 4;
    const int x0 = (shot.width - w) / 2, y0 = (shot.height - h) / 2;

    tally t;
    for (int y = 1; y < rows; y += 6) {
        for (int x = 2; x < columns; x += 7) {
            // The window pixel under the intro pixel's centre: the sharp scale blends only at the
            // intro pixels' edges, and nearest neighbour shows it there too.
            const int sx = x0 + (2 * x + 1) * w / (2 * columns), sy = y0 + (2 * y + 1) * h / (2 * rows);
            const wanted_point p = want(x, y);
            if (!p.counts) continue;
            const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(shot.width) +
                                                 static_cast<std::size_t>(sx)) * 3];
            ++t.points;
            if (p.r + p.g + p.b > 0) ++t.lit;
            if (got[0] != p.r || got[1] != p.g || got[2] != p.b) {
                if (++t.wrong <= 5 && what != nullptr) {
                    std::fprintf(stderr, "%s pixel (%d,%d) at (%d,%d): got %d,%d,%d, want %d,%d,%d\n", what, x, y, sx, sy,
                                 got[0], got[1], got[2], p.r, p.g, p.b);
                }
            }
        }
    }
    // Letterbox bars, when there are any, are black.
    if (x0 > 0 || y0 > 0) {
        const std::uint8_t* corner = &shot.rgb[0];
        if (corner[0] + corner[1] + corner[2] != 0) {
            if (what != nullptr) std::fprintf(stderr, "the letterbox bar is not black\n");
            ++t.wrong;
        }
    }
    return t;
}

int compare_screen(const image& shot, const char* what, const std::function<wanted_point(int, int)>& want) {
    const tally t = tally_screen(shot, what, want);
    std::printf("%d of %d %s points as expected (%d of them not black), window %dx%d\n", t.points - t.wrong, t.points,
                what, t.lit, shot.width, shot.height);
    if (t.lit < t.points / 4) {
        std::fprintf(stderr, "the %s picture is mostly black: the check would prove nothing\n", what);
        return 1;
    }
    return t.wrong == 0 ? 0 : 1;
}

// The data file's title picture and palette, or empty with a message when it is too short.
std::vector<std::uint8_t> read_title(const char* data_path) {
    auto data = read_all(data_path);
    if (data.size() >= layout::title_palette_offset + layout::palette_bytes) return data;
    std::fprintf(stderr, "%s: too short to hold the title\n", data_path);
    return {};
}

// The title's point (x, y) with each 6-bit component of its colour lowered by `darker` (none below
// 0), as the fader leaves it `darker` passes on its way to black.
wanted_point title_point(const std::vector<std::uint8_t>& data, int x, int y, int darker = 0) {
    const std::uint8_t index = data[layout::title_picture_offset + static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)];
    if (index >= faded_colours) return wanted_point{false, 0, 0, 0};
    const std::uint8_t* c = &data[layout::title_palette_offset + 3 * std::size_t{index}];
    auto dim = [darker](std::uint8_t v) { return expand(static_cast<std::uint8_t>(v > darker ? v - darker : 0)); };
    return wanted_point{true, dim(c[0]), dim(c[1]), dim(c[2])};
}

int check_screen(const char* shot_path, const char* data_path) {
    image shot;
    if (!read_ppm(shot_path, shot)) {
        std::fprintf(stderr, "%s: not a screenshot this tool can read\n", shot_path);
        return 2;
    }
    const auto data = read_title(data_path);
    if (data.empty()) return 2;
    return compare_screen(shot, "title", [&](int x, int y) { return title_point(data, x, y); });
}

// A PNG as 0xRRGGBB pixels; with `colour_map`, its palette too (and false unless it has one).
bool read_png(const char* path, image& out, std::vector<std::uint8_t>* colour_map = nullptr, bool* indexed = nullptr) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0) {
        std::fprintf(stderr, "%s: %s\n", path, png.message);
        return false;
    }
    if (indexed != nullptr) *indexed = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0 && png.colormap_entries == 256;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (colour_map != nullptr) {
        png.format = PNG_FORMAT_RGB_COLORMAP;
        colour_map->assign(PNG_IMAGE_COLORMAP_SIZE(png), 0);
        pixels.assign(PNG_IMAGE_SIZE(png), 0);
        if (png_image_finish_read(&png, nullptr, pixels.data(), 0, colour_map->data()) == 0) return false;
        out.rgb.resize(pixels.size() * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c) out.rgb[3 * i + c] = (*colour_map)[3 * std::size_t{pixels[i]} + c];
        return true;
    }
    png.format = PNG_FORMAT_RGB;
    out.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    return png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

int check_frame(const char* shot_path, const char* frame_path) {
    image shot, frame;
    if (!read_ppm(shot_path, shot)) {
        std::fprintf(stderr, "%s: not a screenshot this tool can read\n", shot_path);
        return 2;
    }
    if (!read_png(frame_path, frame) || frame.width != columns || frame.height != rows) {
        std::fprintf(stderr, "%s: not a %dx%d frame\n", frame_path, columns, rows);
        return 2;
    }
    return compare_screen(shot, "frame", [&](int x, int y) {
        const std::uint8_t* c = &frame.rgb[(static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)) * 3];
        return wanted_point{true, c[0], c[1], c[2]};
    });
}

int check_picture(const char* saved_path, const char* frame_path, const char* data_path) {
    image saved, frame;
    std::vector<std::uint8_t> colour_map;
    bool indexed = false;
    if (!read_png(saved_path, saved, &colour_map, &indexed) || !read_png(frame_path, frame)) return 2;
    if (saved.width != columns || saved.height != rows || !indexed) {
        std::fprintf(stderr, "%s: %dx%d%s, not 320x200 with 256 indexed colours\n", saved_path, saved.width,
                     saved.height, indexed ? "" : " not indexed");
        return 1;
    }
    const auto data = read_all(data_path);
    int wrong = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint8_t dac = i < faded_colours ? data[layout::title_palette_offset + 3 * i + c]
                                                       : hw::default_palette()[3 * i + c];
            if (colour_map[3 * i + c] != expand(dac) && ++wrong <= 3)
                std::fprintf(stderr, "palette entry %zu: %d, not %d\n", i, colour_map[3 * i + c], expand(dac));
        }
    }
    if (frame.width != columns || frame.height != rows || frame.rgb != saved.rgb) {
        std::fprintf(stderr, "%s: the pixels are not the capture tool's frame %s\n", saved_path, frame_path);
        ++wrong;
    }
    std::printf("%s: 320x200, 256 colours, %s\n", saved_path, wrong == 0 ? "the title's palette and pixels" : "wrong");
    return wrong == 0 ? 0 : 1;
}

// The title's flat areas (an index the same down at least six rows of a column) in the shot:
// within each, away from its ends, the brightness down the column peaks twice a row.
int check_crt(const char* shot_path, const char* data_path) {
    image shot;
    if (!read_ppm(shot_path, shot)) return 2;
    const auto data = read_all(data_path);
    if (data.size() < layout::title_palette_offset + layout::palette_bytes) return 2;
    auto index = [&](int x, int y) { return data[layout::title_picture_offset + static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)]; };
    int w = shot.width, h = shot.height;
    if (w * 3 > h * 4) w = h * 4 / 3; else h = w * 3 / 4;
    const int x0 = (shot.width - w) / 2, y0 = (shot.height - h) / 2;
    int areas = 0, rows_seen = 0, peaks = 0, wrong = 0;
    for (int x = 2; x < columns - 2; x += 3) {
        int y = 0;
        while (y < rows) {
            int end = y + 1;
            auto flat = [&](int row) { return index(x, row) == index(x, y); };
            while (end < rows && flat(end)) ++end;
            const std::uint8_t colour = index(x, y);
            const std::uint8_t* rgb = &data[layout::title_palette_offset + 3 * std::size_t{colour}];
            if (end - y >= 6 && colour < faded_colours && rgb[0] + rgb[1] + rgb[2] > 30) {
                // The rows inside, one from each end: their lines, and the brightness's peaks there.
                const int first = y + 1, last = end - 1;
                const int top = y0 + first * h / rows, bottom = y0 + last * h / rows;
                const int sx = x0 + (2 * x + 1) * w / (2 * columns);
                auto level = [&](int line) {
                    const std::uint8_t* p = &shot.rgb[(static_cast<std::size_t>(line) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(sx)) * 3];
                    return p[0] + p[1] + p[2];
                };
                int found = 0;
                for (int line = top + 1; line + 1 < bottom; ++line) {
                    if (level(line) > level(line - 1) && level(line) >= level(line + 1)) ++found;
                }
                const int want = 2 * (last - first);
                ++areas;
                rows_seen += last - first;
                peaks += found;
                if (std::abs(found - want) > 1 && ++wrong <= 5)
                    std::fprintf(stderr, "column %d, rows %d..%d: %d peaks, not %d\n", x, first, last, found, want);
            }
            y = end;
        }
    }
    std::printf("%d flat areas, %d rows: %d brightness peaks (%.2f a row)\n", areas, rows_seen, peaks,
                rows_seen > 0 ? static_cast<double>(peaks) / rows_seen : 0.0);
    if (areas < 10) {
        std::fprintf(stderr, "too few flat areas to judge\n");
        return 1;
    }
    return wrong == 0 ? 0 : 1;
}

std::vector<std::int16_t> samples_of(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::vector<std::int16_t> out;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    return out;
}

int check_resumed(const char* capture_path, const char* wav_path) {
    const auto capture = samples_of(read_all(capture_path), 0);
    const auto reference = samples_of(read_all(wav_path), 44);  // after the WAV header
    constexpr std::size_t rate = 44100, channels = 2, compared = 4096 * channels;
    // The music's start, then the longest silence after it.
    std::size_t start = 0;
    while (start < capture.size() && capture[start] == 0) ++start;
    std::size_t gap = 0, gap_end = 0;
    for (std::size_t i = start; i < capture.size();) {
        std::size_t j = i;
        while (j < capture.size() && capture[j] == 0) ++j;
        if (j - i > gap_end - gap) {
            gap = i;
            gap_end = j;
        }
        i = j + 1;
    }
    gap -= gap % channels;
    gap_end += (channels - gap_end % channels) % channels;
    const double seconds = static_cast<double>(gap_end - gap) / (rate * channels);
    std::printf("music from %.2f s; the longest silence in it %.2f s, from %.2f s\n",
                static_cast<double>(start) / (rate * channels), seconds, static_cast<double>(gap) / (rate * channels));
    if (seconds < 1.5 || gap < start + compared || gap_end + compared > capture.size()) {
        std::fprintf(stderr, "%s: no pause of 1.5 s in the music, with music either side\n", capture_path);
        return 1;
    }
    // Where the samples before the silence lie in the music, and whether those after it follow them.
    const auto before = capture.begin() + static_cast<std::ptrdiff_t>(gap - compared);
    const auto found = std::search(reference.begin(), reference.end(), before, before + static_cast<std::ptrdiff_t>(compared));
    if (found == reference.end()) {
        std::fprintf(stderr, "the music before the pause is not the capture tool's music\n");
        return 1;
    }
    const auto next = found + static_cast<std::ptrdiff_t>(compared);
    if (reference.end() - next < static_cast<std::ptrdiff_t>(compared) ||
        !std::equal(next, next + static_cast<std::ptrdiff_t>(compared), capture.begin() + static_cast<std::ptrdiff_t>(gap_end))) {
        std::fprintf(stderr, "after the pause the music does not go on from where it stopped\n");
        return 1;
    }
    std::printf("after the pause the music goes on from %.3f s of it, where it stopped\n",
                static_cast<double>(next - reference.begin()) / (rate * channels));
    return 0;
}

int check_rendered(const char* capture_path, const char* data_path, const char* rate_text) {
    const auto capture = samples_of(read_all(capture_path), 0);
    const auto data = read_all(data_path);
    const auto rate = static_cast<std::int32_t>(std::strtol(rate_text, nullptr, 10));
    constexpr std::size_t channels = 2, seconds = 2;
    hosts::module_player player;
    if (rate <= 0 || data.size() < layout::module_region_bytes ||
        !player.load(std::span<const std::uint8_t>(data.data(), layout::module_region_bytes))) {
        std::fprintf(stderr, "%s holds no module to render at %s Hz\n", data_path, rate_text);
        return 2;
    }
    // The player from its start, a little longer than compared, as the program's device did.
    std::vector<std::int16_t> reference(static_cast<std::size_t>(rate) * channels * (seconds + 1));
    player.render(reference.data(), reference.size() / channels, rate);
    // Both begin with the song's start; the capture has the silence of the title before it.
    const auto first_sound = [](const std::vector<std::int16_t>& samples) {
        std::size_t at = 0;
        while (at < samples.size() && samples[at] == 0) ++at;
        return at - at % channels;
    };
    const std::size_t start = first_sound(capture), from = first_sound(reference);
    const std::size_t compared = static_cast<std::size_t>(rate) * channels * seconds;
    if (start + compared > capture.size() || from + compared > reference.size()) {
        std::fprintf(stderr, "%s: not %zu s of music to compare\n", capture_path, seconds);
        return 1;
    }
    // libopenmpt rounds a few samples a step apart depending on the blocks it is asked for: those
    // may differ by one; at any other rate nearly every sample differs.
    std::size_t off = 0;
    for (std::size_t i = 0; i < compared; ++i) {
        const int heard = capture[start + i], rendered = reference[from + i];
        if (std::abs(heard - rendered) > 1) {
            std::fprintf(stderr, "sample %zu of the music is %d, rendered at %d Hz it is %d\n", i, heard, rate, rendered);
            return 1;
        }
        if (heard != rendered) ++off;
    }
    std::printf("music from %.2f s at %d Hz: its first %zu samples are the module rendered at that rate (%zu a step off)\n",
                static_cast<double>(start) / (static_cast<double>(rate) * channels), rate, compared, off);
    return off * 1000 <= compared ? 0 : 1;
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

// The window's picture as the screen shows it (what import reads); false once it is gone or unmapped.
bool grab_window(Display* display, Window window, image& out) {
    XWindowAttributes about{};
    if (XGetWindowAttributes(display, window, &about) == 0 || about.map_state != IsViewable) return false;
    XImage* got = XGetImage(display, window, 0, 0, static_cast<unsigned>(about.width), static_cast<unsigned>(about.height),
                            AllPlanes, ZPixmap);
    if (got == nullptr) return false;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        return static_cast<std::uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
    };
    out.width = about.width;
    out.height = about.height;
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    std::uint8_t* to = out.rgb.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const unsigned long pixel = XGetPixel(got, x, y);
            *to++ = channel(pixel, got->red_mask);
            *to++ = channel(pixel, got->green_mask);
            *to++ = channel(pixel, got->blue_mask);
        }
    }
    XDestroyImage(got);
    return true;
}

// Watches the window for up to `seconds_text` seconds until it shows the title on its way to black:
// every colour the same number of passes darker, at most `most_text`, and enough of it still lit
// to tell. The fade from black that opens the title never looks so (its colours stop at their own).
int check_fading(const char* id_text, const char* data_path, const char* seconds_text, const char* most_text) {
    const auto data = read_title(data_path);
    if (data.empty()) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    // A window that goes while it is read is an answer, not an error that ends the tool.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = std::strtoul(id_text, nullptr, 0);
    const int most = std::atoi(most_text);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(seconds_text));
    image shot;
    int grabs = 0, titles = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (!grab_window(display, window, shot)) {
            std::fprintf(stderr, "the window went after %d pictures (%d of them the title) and no fade\n", grabs, titles);
            XCloseDisplay(display);
            return 1;
        }
        ++grabs;
        for (int darker = 0; darker <= most; ++darker) {
            const tally t = tally_screen(shot, nullptr, [&](int x, int y) { return title_point(data, x, y, darker); });
            if (t.wrong != 0 || t.lit < t.points / 4) continue;
            if (darker == 0) {
                ++titles;
                break;
            }
            std::printf("the title %d passes into its fade to black, picture %d of the window\n", darker, grabs);
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "no fade to black within %s s in %d pictures (%d of them the title)\n", seconds_text, grabs, titles);
    XCloseDisplay(display);
    return 1;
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
    if (what == "frame" && argc == 4) return check_frame(argv[2], argv[3]);
    if (what == "close" && argc == 3) return close_window(argv[2]);
    if (what == "fading" && argc == 6) return check_fading(argv[2], argv[3], argv[4], argv[5]);
    if (what == "sound" && argc == 4) return check_sound(argv[2], argv[3]);
    if (what == "resumed" && argc == 4) return check_resumed(argv[2], argv[3]);
    if (what == "crt" && argc == 4) return check_crt(argv[2], argv[3]);
    if (what == "rendered" && argc == 5) return check_rendered(argv[2], argv[3], argv[4]);
    if (what == "picture" && argc == 5) return check_picture(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: e2e_tool screen <shot.ppm> <data file> | frame <shot.ppm> <frame.png> | close <window id> | fading <window id> <data file> <seconds> <passes> | sound <raw> <silent bytes> | crt <shot.ppm> <data file> | resumed <raw> <music.wav> | rendered <raw> <data file> <rate> | picture <saved.png> <frame.png> <data file>\n");
    return 2;
}
