// Picture constraint checks; each message names the picture, the place and the colour that broke.
#include "build_data/picture_checks.h"

#include <cstdio>

#include "build_data/build_error.h"

namespace build_data {

namespace {

// These checks scan a picture and throw build_error at the first pixel or palette entry that
// breaks a rule, so a call reports only the first fault it meets. Nothing is changed. The three
// checks stand alone and may be called in any order; the title check covers pixels only, so
// palette limits rest on the general colour check. The background check tests its rules in turn,
// from the text area to the strip the slide-in trails.
std::string where(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

}  // namespace

void check_picture_colours(const picture& p, const std::string& name) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (p.pixels.at(x, y) > 79)
                throw build_error(name + ": colour " + std::to_string(p.pixels.at(x, y)) + " at " + where(x, y) +
                                  " is outside 0..79, the colours the fader brings in");
    for (std::size_t i = 0; i < p.colours.c.size(); ++i) {
        const auto& k = p.colours.c[i];
        if (k.r > 63 || k.g > 63 || k.b > 63)
            throw build_error(name + " palette: colour " + std::to_string(i) + " has a component over 63");
    }
}

void check_title(const picture& p, const std::string& name) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (p.pixels.at(x, y) >= 60)
                throw build_error(name + ": colour " + std::to_string(p.pixels.at(x, y)) + " at " + where(x, y) +
                                  " is in 60..79, which shows the adapter's own colour before the fade from black;"
                                  " the title uses 0..59");
}

void check_background(const picture& p, const std::string& name) {
    for (int y = 24; y <= 178; ++y)
        for (int x = 0; x <= 316; ++x) {
            auto v = p.pixels.at(x, y);
            if (v < 16 || v > 31)
                throw build_error(name + ": colour " + std::to_string(v) + " at " + where(x, y) +
                                  " in the text area (rows 24..178, columns 0..316) is outside 16..31");
        }
    // Highlight colour 32+i is compared with its own base 16+i, not with the block's average: 20
    // against 33 gives 13 and throws, while 34 passes.
    for (int i = 0; i < 16; ++i) {
        double base = luminance(p.colours.c[static_cast<std::size_t>(16 + i)]);
        double lit = luminance(p.colours.c[static_cast<std::size_t>(32 + i)]);
        if (lit - base < highlight_lift_minimum) {
            char m[200];
            std::snprintf(m, sizeof m, " palette: highlight colour %d is %.1f brighter than base colour %d; it needs %.0f",
                          32 + i, lit - base, 16 + i, highlight_lift_minimum);
            throw build_error(name + m);
        }
    }
    // All rows are scanned here. Rows 24..178 already had to be 16..31, so 48..63 can only occur
    // above or below them.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x <= 75; ++x) {
            auto v = p.pixels.at(x, y);
            // Adding 16 takes 16..31 to the highlight block 32..47 and 48..63 to 64..79, so the
            // shifted index stays at or below 79.
            if (!((v >= 16 && v <= 31) || (v >= 48 && v <= 63)))
                throw build_error(name + ": colour " + std::to_string(v) + " at " + where(x, y) +
                                  " in the band's columns 0..75 would shift to colour " + std::to_string(v + 16) +
                                  "; use 16..31 or 48..63 there");
        }
    // This corner has passed the band check above, so the panel colour is itself in 16..31 or
    // 48..63.
    const auto panel = p.pixels.at(0, 199);
    for (int y = 179; y <= 198; ++y)
        for (int x = 124; x <= 126; ++x)
            if (p.pixels.at(x, y) != panel)
                throw build_error(name + ": colour " + std::to_string(p.pixels.at(x, y)) + " at " + where(x, y) +
                                  " differs from the bottom-left colour " + std::to_string(panel) +
                                  "; the slide-in would trail it across the screen");
}

}  // namespace build_data
