// The presenter's picture as the X server holds it, for the back end TARVELOX_PRESENTER names: test
// pictures put into screen memory and the DAC, presented in a real window, read back with
// XGetImage and judged.
//   sharp      alternating row colours at 960x720: every intro row covers 3.6 +- 0.1 window rows
//              (nearest neighbour gives 3 or 4), and at 1000x500 every column 2.08 +- 0.1
//   exact      every window pixel is exactly the colour of an intro pixel it lies on: at any size by
//              the exact scale, and where the factors are whole (every row 4 lines at 1280x800;
//              the integer scale at any size; the sharp one at 1600x1200, factors 5 and 6) the
//              intro's pixels themselves
//   crt        a flat picture at 1600x1200: plain it is flat; with the CRT look the brightness down
//              the picture rises and falls 400 times (two scan lines a row); plain again, flat
//   crt-plain  the CRT look asked of a back end that cannot draw it: the picture stays the plain
//              sharp one
//   alike      where the width is a whole factor and only rows blend (960x720, 640x480, 1280x960),
//              sharp, the window is pixel for pixel the frame buffer back end's (TARVELOX_PRESENTER
//              names the back end compared with it)
//   changes    after colours that only some rows show change, rows change, or both, the window as
//              presented equals the same picture drawn whole, at 960x720 sharp (rows blend), 1000x500
//              sharp (columns blend too) and 1280x800 exact
//   choice NAME  left to choose (TARVELOX_PRESENTER unset), the presenter takes back end NAME
// Run it in an X server with a screen of at least 1600x1200.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "layout.h"
#include "sdl/present/presenter.h"
#include "vga.h"

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

struct shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

void put_dac(int index, int r, int g, int b) {
    hw::vga.dac[3 * index] = static_cast<std::uint8_t>(r);
    hw::vga.dac[3 * index + 1] = static_cast<std::uint8_t>(g);
    hw::vga.dac[3 * index + 2] = static_cast<std::uint8_t>(b);
    ++hw::vga.dac_generation;
}

void put_screen(int (*index)(int x, int y)) {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) hw::vga.screen[static_cast<std::size_t>(y) * columns + x] = static_cast<std::uint8_t>(index(x, y));
    ++hw::vga.screen_generation;
}

class window_under_test {
public:
    window_under_test(int width, int height, hosts::picture::scale_mode scale, hosts::picture::picture_look look) {
        screen_.set_scale(scale);
        screen_.set_look(look);
        if (!screen_.open("tarvelox", width, height)) {
            std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
            std::exit(2);
        }
    }

    hosts::sdl::presenter& screen() { return screen_; }

    // Presents, lets the window settle (mapped, exposed) and presents again, then reads it back.
    shot take() {
        for (int i = 0; i < 20; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (event.type == SDL_WINDOWEVENT) screen_.request_redraw();
            }
            screen_.present_if_changed();
            SDL_Delay(10);
        }
        screen_.request_redraw();
        screen_.present_if_changed();
        return read_back();
    }

    // Presents what changed since the last present, as the intro's frames do, and reads it back.
    shot take_changes() {
        screen_.present_if_changed();
        return read_back();
    }

private:
    shot read_back() {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        SDL_GetWindowWMInfo(screen_.window(), &wm);
        Display* display = wm.info.x11.display;
        XSync(display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, wm.info.x11.window, &attributes);
        XImage* image = XGetImage(display, wm.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        shot out;
        out.width = attributes.width;
        out.height = attributes.height;
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) out.pixels[static_cast<std::size_t>(y) * out.width + x] = XGetPixel(image, x, y) & 0xffffff;
        XDestroyImage(image);
        return out;
    }

    hosts::sdl::presenter screen_;
};

double white_share(std::uint32_t pixel) { return static_cast<double>(pixel & 0xff) / 255.0; }

// The coverage of every intro pixel along one axis of alternating white and black intro pixels:
// pixel r's colour in the window pixels whose centres lie from the middle of r - 1 to the middle of
// r + 1, which are of the other colour. The two end pixels are left out: their neighbourhood is half
// bar.
void check_coverage(const std::vector<double>& white, int source, double want, const char* what) {
    const double size = static_cast<double>(white.size());
    double lowest = 1e9, highest = -1e9;
    for (int r = 1; r < source - 1; ++r) {
        const bool is_white = r % 2 == 0;
        double covered = 0;
        for (std::size_t p = 0; p < white.size(); ++p) {
            const double centre = (static_cast<double>(p) + 0.5) * source / size;
            if (centre < r - 0.5 || centre >= r + 1.5) continue;
            covered += is_white ? white[p] : 1.0 - white[p];
        }
        lowest = std::min(lowest, covered);
        highest = std::max(highest, covered);
    }
    std::printf("%s: every intro pixel covers %.3f to %.3f window pixels (%.2f wanted)\n", what, lowest, highest, want);
    // 0.1, and a little for the 1/256 steps of 8-bit blending.
    const double slack = 0.1 + 0.01;
    if (lowest < want - slack || highest > want + slack) fail(std::string(what) + ": coverage off");
}

void sharp_case() {
    put_dac(0, 0, 0, 0);
    put_dac(1, 63, 63, 63);
    {
        put_screen([](int, int y) { return y % 2 == 0 ? 1 : 0; });
        window_under_test w(960, 720, hosts::picture::scale_mode::sharp, hosts::picture::picture_look::plain);
        const shot s = w.take();
        std::vector<double> white;
        for (int y = 0; y < 720; ++y) white.push_back(white_share(s.at(480, y)));
        check_coverage(white, rows, 3.6, "rows at 960x720, sharp");
    }
    {
        // 1000x500: the picture 666x500, each column 2.08 wide, each row 2.5 tall.
        put_screen([](int x, int) { return x % 2 == 0 ? 1 : 0; });
        window_under_test w(1000, 500, hosts::picture::scale_mode::sharp, hosts::picture::picture_look::plain);
        const shot s = w.take();
        const int left = (1000 - 666) / 2;
        std::vector<double> white;
        for (int x = left; x < left + 666; ++x) white.push_back(white_share(s.at(x, 250)));
        check_coverage(white, columns, 666.0 / columns, "columns at 1000x500, sharp");
    }
}

// Every window pixel of the picture is exactly the colour of an intro pixel it lies on: no blend.
// Where the factors are whole it lies on one only, so the picture is the intro's, pixel for pixel.
void check_exact(int width, int height, hosts::picture::scale_mode scale, const char* what) {
    window_under_test w(width, height, scale, hosts::picture::picture_look::plain);
    const shot s = w.take();
    const hosts::picture::placement p = hosts::picture::place(scale, s.width, s.height);
    // The intro pixels [first, last] under window pixels [at, at + 1) along an axis.
    auto under = [](int at, int source, int view) {
        return std::pair{static_cast<int>(std::int64_t{at} * source / view),
                         static_cast<int>((std::int64_t{at + 1} * source - 1) / view)};
    };
    int wrong = 0;
    for (int y = 0; y < p.view.h; ++y) {
        const auto [top, bottom] = under(y, rows, p.view.h);
        for (int x = 0; x < p.view.w; ++x) {
            const auto [left, right] = under(x, columns, p.view.w);
            const std::uint32_t got = s.at(p.view.x + x, p.view.y + y);
            bool found = false;
            for (int row = top; row <= bottom && !found; ++row) {
                for (int column = left; column <= right && !found; ++column) {
                    found = got == hw::dac_rgb(hw::vga.dac, hw::vga.screen[static_cast<std::size_t>(row) * columns + column]);
                }
            }
            if (!found && ++wrong <= 3) {
                std::fprintf(stderr, "%s: window pixel (%d,%d) is %06x, no colour of intro pixels (%d..%d, %d..%d)\n",
                             what, x, y, got, left, right, top, bottom);
            }
        }
    }
    // The bars are black.
    if (p.view.x > 0 && s.at(0, s.height / 2) != 0) ++wrong;
    if (p.view.y > 0 && s.at(s.width / 2, 0) != 0) ++wrong;
    std::printf("%s: picture %dx%d at (%d,%d), %d pixels wrong\n", what, p.view.w, p.view.h, p.view.x, p.view.y, wrong);
    if (wrong != 0) fail(std::string(what) + ": not pixel-exact");
}

void exact_case() {
    // 256 different colours, each intro pixel one at random.
    for (int i = 0; i < 256; ++i) put_dac(i, i % 64, (i / 4) % 64, 63 - i % 64);
    std::mt19937 random(22);
    for (auto& pixel : hw::vga.screen) pixel = static_cast<std::uint8_t>(random());
    ++hw::vga.screen_generation;
    check_exact(1280, 800, hosts::picture::scale_mode::exact, "1280x800, exact");
    check_exact(1000, 700, hosts::picture::scale_mode::exact, "1000x700, exact");
    check_exact(960, 720, hosts::picture::scale_mode::integer, "960x720, integer");
    check_exact(1500, 1000, hosts::picture::scale_mode::integer, "1500x1000, integer");
    check_exact(1600, 1200, hosts::picture::scale_mode::sharp, "1600x1200, sharp");
}

// The same sharp picture drawn by the back end under test and by the frame buffer back end, read back
// and compared pixel for pixel, bars and all.
void alike_case() {
    for (int i = 0; i < 256; ++i) put_dac(i, i % 64, (i * 3) % 64, 63 - (i * 7) % 64);
    std::mt19937 random(36);
    for (auto& pixel : hw::vga.screen) pixel = static_cast<std::uint8_t>(random());
    ++hw::vga.screen_generation;
    const char* tested = std::getenv("TARVELOX_PRESENTER");
    const std::string name = tested != nullptr ? tested : "";
    const std::pair<int, int> sizes[] = {{960, 720}, {640, 500}, {1280, 960}};
    for (const auto& [width, height] : sizes) {
        const auto shot_by = [&](const std::string& back_end) {
            setenv("TARVELOX_PRESENTER", back_end.c_str(), 1);
            window_under_test w(width, height, hosts::picture::scale_mode::sharp, hosts::picture::picture_look::plain);
            return w.take();
        };
        const shot under_test = shot_by(name);
        const shot surface = shot_by("surface");
        setenv("TARVELOX_PRESENTER", name.c_str(), 1);
        if (under_test.width != surface.width || under_test.height != surface.height) {
            fail(std::to_string(width) + "x" + std::to_string(height) + ": the windows differ in size");
            continue;
        }
        int wrong = 0, first_wrong = -1;
        for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
            if (under_test.pixels[i] != surface.pixels[i] && wrong++ == 0) first_wrong = static_cast<int>(i);
        }
        std::printf("%dx%d, sharp: %d pixels of %s differ from the frame buffer back end's\n", width, height, wrong,
                    name.c_str());
        if (wrong != 0) {
            const auto at = static_cast<std::size_t>(first_wrong);
            std::fprintf(stderr, "%dx%d: window pixel (%d,%d) is %06x, the frame buffer back end's %06x\n", width, height,
                         first_wrong % surface.width, first_wrong / surface.width, under_test.pixels[at], surface.pixels[at]);
            fail(std::to_string(width) + "x" + std::to_string(height) + ": not the frame buffer back end's picture");
        }
    }
}

// How often the brightness down column `x` rises to a peak and falls again, over the picture.
int peaks_down(const shot& s, int x, int top, int bottom) {
    int peaks = 0;
    bool rising = false;
    for (int y = top + 1; y < bottom; ++y) {
        const int before = static_cast<int>(s.at(x, y - 1) & 0xff), now = static_cast<int>(s.at(x, y) & 0xff);
        if (now > before) rising = true;
        if (now < before && rising) {
            ++peaks;
            rising = false;
        }
    }
    return peaks;
}

void crt_case(bool draws) {
    put_dac(7, 44, 44, 44);
    put_screen([](int, int) { return 7; });
    window_under_test w(1600, 1200, hosts::picture::scale_mode::sharp, hosts::picture::picture_look::plain);
    const shot plain = w.take();
    const int flat_peaks = peaks_down(plain, 800, 0, 1200);
    w.screen().set_look(hosts::picture::picture_look::crt);
    const shot crt = w.take();
    const int crt_peaks = peaks_down(crt, 800, 0, 1200);
    w.screen().set_look(hosts::picture::picture_look::plain);
    const shot back = w.take();
    const int back_peaks = peaks_down(back, 800, 0, 1200);
    std::printf("1600x1200, flat picture: brightness peaks down the picture plain %d, CRT %d, plain again %d\n",
                flat_peaks, crt_peaks, back_peaks);
    if (flat_peaks != 0 || back_peaks != 0) fail("the plain picture is not flat");
    if (back.pixels != plain.pixels) fail("the plain picture after the CRT look is not as before");
    if (draws && crt_peaks != 2 * rows) fail("the CRT look does not show two scan lines a row");
    if (!draws && crt.pixels != plain.pixels) fail("a back end without the CRT look changed the picture");
}

// Rows in bands of ten, each band showing eight colours of its own: a colour change reaches one
// band's rows, and the lines that blend them with their neighbours.
int banded(int x, int y) { return (y / 10) * 8 + x % 8; }

void changes_case(int width, int height, hosts::picture::scale_mode scale, const char* what) {
    for (int i = 0; i < 256; ++i) put_dac(i, (i * 5) % 64, (i * 11) % 64, (i * 17) % 64);
    put_screen(banded);
    window_under_test w(width, height, scale, hosts::picture::picture_look::plain);
    w.take();
    // Each step's changes are presented; where `check`, the window is then read back and drawn
    // whole. The whole drawing hands the back end every row and colour, so a step left unchecked
    // lets the next find what the one before did not hand over.
    struct step {
        const char* what;
        bool check;
        void (*change)();
    };
    const step steps[] = {
        {"colours of two bands", true, [] {
             for (int i = 24; i < 32; ++i) put_dac(i, 63 - i, 20, i);   // rows 30..39
             put_dac(100, 1, 2, 3);                                     // rows 120..129, one colour
         }},
        {"a colour no row shows", false, [] { put_dac(200, 40, 50, 60); }},
        {"rows that now show it", true, [] {
             for (int x = 0; x < columns; ++x) hw::vga.screen[static_cast<std::size_t>(77) * columns + x] = 200;
             for (int x = 0; x < columns; x += 2) hw::vga.screen[static_cast<std::size_t>(78) * columns + x] = 200;
             ++hw::vga.screen_generation;
         }},
        {"a row and a colour of another band at once", true, [] {
             for (int x = 0; x < columns; ++x) hw::vga.screen[static_cast<std::size_t>(5) * columns + x] = 150;
             ++hw::vga.screen_generation;
             put_dac(150, 0, 63, 0);   // rows 180..189 and now row 5
         }},
        {"the colour the changed rows show", true, [] { put_dac(200, 63, 0, 0); }},
        {"the first and last bands' colours", true, [] {
             put_dac(3, 63, 63, 0);
             put_dac(157, 0, 0, 63);
         }},
    };
    for (const step& s : steps) {
        s.change();
        const shot changed = w.take_changes();
        if (!s.check) continue;
        const shot whole = w.take();
        int wrong = 0, first_wrong = -1;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
            if (changed.pixels[i] != whole.pixels[i] && wrong++ == 0) first_wrong = static_cast<int>(i);
        }
        std::printf("%s, %s: %d pixels differ from the picture drawn whole\n", what, s.what, wrong);
        if (wrong != 0) {
            std::fprintf(stderr, "%s, %s: window pixel (%d,%d) is %06x, drawn whole %06x\n", what, s.what,
                         first_wrong % whole.width, first_wrong / whole.width, changed.pixels[static_cast<std::size_t>(first_wrong)],
                         whole.pixels[static_cast<std::size_t>(first_wrong)]);
            fail(std::string(what) + ", " + s.what + ": the changes are not drawn as the whole picture");
        }
    }
}

// What the presenter takes when left to choose, against what this display should give.
void choice_case(const std::string& expected) {
    unsetenv("TARVELOX_PRESENTER");
    window_under_test w(640, 480, hosts::picture::scale_mode::sharp, hosts::picture::picture_look::plain);
    const std::string& taken = w.screen().back_end_name();
    std::printf("left to choose, the presenter took %s\n", taken.c_str());
    if (taken != expected) fail("left to choose, the presenter took " + taken + ", not " + expected);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL video: %s\n", SDL_GetError());
        return 2;
    }
    hw::vga.mode = hw::graphics_mode;
    if (what == "sharp") {
        sharp_case();
    } else if (what == "exact") {
        exact_case();
    } else if (what == "crt") {
        crt_case(true);
    } else if (what == "crt-plain") {
        crt_case(false);
    } else if (what == "alike") {
        alike_case();
    } else if (what == "changes") {
        changes_case(960, 720, hosts::picture::scale_mode::sharp, "960x720, sharp");
        changes_case(1000, 500, hosts::picture::scale_mode::sharp, "1000x500, sharp");
        changes_case(1280, 800, hosts::picture::scale_mode::exact, "1280x800, exact");
    } else if (what == "choice" && argc > 2) {
        choice_case(argv[2]);
    } else {
        std::fprintf(stderr, "usage: picture_check sharp|exact|alike|crt|crt-plain|changes|choice NAME\n");
        return 2;
    }
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
