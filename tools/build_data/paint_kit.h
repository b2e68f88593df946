// Small shared tools of the painters: deterministic noise, ordered dithering into a colour range.
#pragma once

#include <cstdint>

#include "build_data/image.h"
#include "build_data/recipe.h"

namespace build_data {

double hash_noise(int x, int y, std::uint32_t seed);             // -1..1 per lattice point
double value_noise(double x, double y, std::uint32_t seed);      // smooth, -1..1
double fractal_noise(double x, double y, std::uint32_t seed, int octaves);  // about -1..1

// The 4x4 Bayer threshold for a pixel, in 0..1: dithering between neighbouring shades as the era did.
double bayer(int x, int y);

// Colour of 'value' (0 dark .. 1 light) inside a range, dithered.
std::uint8_t shade(const colour_range& r, double value, int x, int y);

// 'value' back from a colour index inside a range (0..1).
double shade_value(const colour_range& r, std::uint8_t index);

double smoothstep(double e0, double e1, double x);

}  // namespace build_data

namespace build_data {

struct area {
    int x0 = 0, y0 = 0, x1 = screen_width - 1, y1 = screen_height - 1;  // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// "x0,y0,x1,y1", inclusive, inside the screen; the whole screen when absent.
area area_setting(step_settings& s, const std::string& key);
// A step's noise seed: its "seed" setting, 1 when it names none.
std::uint32_t seed_of(step_settings& s);

}  // namespace build_data
