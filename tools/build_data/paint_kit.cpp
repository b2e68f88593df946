// Deterministic noise and dithering shared by the painters.
#include "build_data/paint_kit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace build_data {

// Gives the painters repeatable noise, dithering into a colour range and the parsing of screen
// areas. The noise is layered: a hash for each lattice point, a smooth blend of four such points,
// then a weighted sum of finer and finer octaves. No state is kept between calls, so the same
// coordinates and seed give the same value.
double hash_noise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFF) / 8388607.5 - 1.0;
}

double value_noise(double x, double y, std::uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // This easing flattens the slope at lattice points, so cell edges show no creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = hash_noise(x0, y0, seed), b = hash_noise(x0 + 1, y0, seed);
    double c = hash_noise(x0, y0 + 1, seed), d = hash_noise(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double fractal_noise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x, y, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        // A factor slightly off 2 keeps the octaves' lattice lines from falling on one another.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

double bayer(int x, int y) {
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

std::uint8_t shade(const colour_range& r, double value, int x, int y) {
    double v = std::clamp(value, 0.0, 1.0) * (r.count() - 1);
    // With 4 colours and value 0.5, v is 1.5: the eight thresholds above 0.5 give colour 2, the
    // other eight colour 1.
    int i = static_cast<int>(std::floor(v + bayer(x, y)));
    return static_cast<std::uint8_t>(r.first + std::clamp(i, 0, r.count() - 1));
}

double shade_value(const colour_range& r, std::uint8_t index) {
    if (r.count() <= 1) return 0.0;
    return std::clamp((index - r.first) / static_cast<double>(r.count() - 1), 0.0, 1.0);
}

double smoothstep(double e0, double e1, double x) {
    // The edges must differ, but e0 may be the larger: the ramp then falls, as paint_mountains
    // uses it on the right side.
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace build_data

namespace build_data {

std::uint32_t seed_of(step_settings& s) { return static_cast<std::uint32_t>(s.number("seed", 1, 0, 1e6)); }

area area_setting(step_settings& s, const std::string& key) {
    if (!s.has(key)) return {};
    std::string t = s.text(key);
    int v[4] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        auto comma = t.find(',', pos);
        std::string part = t.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        try {
            std::size_t used = 0;
            // stoi stops at the first character it cannot use, so the length check is what refuses
            // "12px".
            v[i] = std::stoi(part, &used);
            if (used != part.size()) throw std::invalid_argument(part);
        } catch (const std::exception&) {
            s.fail(key + "=" + t + " is not x0,y0,x1,y1");
        }
        // A comma must follow the first three numbers and not the fourth, which refuses both three
        // and five numbers.
        if ((i < 3) != (comma != std::string::npos)) s.fail(key + "=" + t + " is not x0,y0,x1,y1");
        pos = comma + 1;
    }
    area a{v[0], v[1], v[2], v[3]};
    if (a.x0 < 0 || a.y0 < 0 || a.x1 >= screen_width || a.y1 >= screen_height || a.x1 < a.x0 || a.y1 < a.y0)
        s.fail(key + "=" + t + " does not lie inside the 320x200 screen");
    return a;
}

}  // namespace build_data
