// Painters of the title's deep-space scene: nebula, stars, a banded planet, its ring and glints.
#include <algorithm>
#include <cmath>

#include "build_data/paint_kit.h"
#include "build_data/recipe.h"

namespace build_data {

// Each painter reads its settings from one recipe step, then writes palette indices straight onto
// the shared canvas, over what earlier steps left there. So the order of the recipe lines decides
// what lies in front. Brightness is worked out as a number around 0 to 1 and turned into an index
// in the step's own colour range, through shade or by rounding. Randomness comes from noise
// functions fed with the step's seed and coordinates or counters, not from running state. The ring
// can be painted in two halves, so that a planet step between them sits inside it.
void paint_nebula(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto seed = seed_of(s);
    double scale = s.number("scale", 60, 4, 400);
    point centre = s.at("centre", {160, 100});
    double reach = s.number("reach", 200, 10, 1000);
    double gain = s.number("gain", 1.0, 0, 4);
    double floor_value = s.number("floor", 0.05, 0, 1);
    auto box = area_setting(s, "area");
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            double n = fractal_noise(x / scale, y / scale * 1.4, seed, 5);
            // The ridge peaks at 1 where the noise crosses zero and goes negative once its size
            // passes about 0.45, which the later max cuts to 0.
            double ridge = 1.0 - std::abs(fractal_noise(x / scale * 1.7 + 9, y / scale * 2.2, seed + 7, 4)) * 2.2;
            // Rows count 1.6 times as much as columns, giving a wide ellipse: with reach 200, d is
            // 1 at 200 columns or 125 rows from the centre, where fall is about 0.11.
            double d = std::hypot(x - centre.x, (y - centre.y) * 1.6) / reach;
            double fall = std::exp(-d * d * 2.2);
            double cloud = std::max(0.0, n * 0.5 + 0.45);
            double v = floor_value + gain * fall * (0.8 * cloud * cloud + 0.35 * std::max(0.0, ridge) * cloud);
            c.pic.pixels.set(x, y, shade(r, v, x, y));
        }
}

void paint_stars(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto seed = seed_of(s);
    int count = static_cast<int>(s.number("count", 200, 0, 5000));
    double big = s.number("big", 0.05, 0, 1);
    auto box = area_setting(s, "area");
    for (int i = 0; i < count; ++i) {
        // The second argument numbers the draw, so one star's column, row, brightness and size
        // come from separate noise values and repeat for the same seed.
        int x = box.x0 + static_cast<int>((hash_noise(i, 1, seed) * 0.5 + 0.5) * (box.x1 - box.x0));
        int y = box.y0 + static_cast<int>((hash_noise(i, 2, seed) * 0.5 + 0.5) * (box.y1 - box.y0));
        double b = hash_noise(i, 3, seed) * 0.5 + 0.5;
        // Cubing pushes middling stars down: 0.5 becomes 0.125, while 1 stays 1.
        b = b * b * b;
        auto top = static_cast<std::uint8_t>(r.first + std::lround(b * (r.count() - 1)));
        c.pic.pixels.set(x, y, top);
        if (hash_noise(i, 4, seed) * 0.5 + 0.5 < big) {
            auto arm = static_cast<std::uint8_t>(r.first + std::lround(b * (r.count() - 1) * 0.5));
            // A big star gets the top colour at its centre whatever b is, replacing the pixel set
            // above; b only dims its four arms.
            c.pic.pixels.set(x, y, static_cast<std::uint8_t>(r.last));
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.pic.pixels.set(x + dx, y + dy, arm);
        }
    }
}

void paint_planet(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto seed = seed_of(s);
    point centre = s.at("centre");
    double radius = s.number("radius", 2, 400);
    point light = s.at("light", {-0.6, -0.7});
    double bands = s.number("bands", 8, 0, 60);
    double turbulence = s.number("turbulence", 0.6, 0, 4);
    double halo = s.number("halo", 0, 0, 40);
    double lz = 0.55;
    // The light's depth part is fixed at 0.55, so this length cannot be 0 even for light=0,0, and
    // lambert can divide by it.
    double ln = std::sqrt(light.x * light.x + light.y * light.y + lz * lz);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            double dx = (x + 0.5 - centre.x) / radius, dy = (y + 0.5 - centre.y) / radius;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) {
                // A thin lit atmosphere outside the limb, strongest toward the light.
                double d = (std::sqrt(d2) - 1.0) * radius;
                if (halo > 0 && d < halo) {
                    double side = std::max(0.0, -(dx * light.x + dy * light.y) / std::sqrt(d2) * -1.0);
                    double v = (1.0 - d / halo) * (0.25 + 0.5 * side);
                    if (v > 0.08) {
                        auto cur = c.pic.pixels.at(x, y);
                        auto h = shade(r, v * 0.7, x, y);
                        // Inside the planet's own range a halo pixel may only raise the index; a
                        // colour from another range is always replaced.
                        if (cur < r.first || cur > r.last || h > cur) c.pic.pixels.set(x, y, h);
                    }
                }
                continue;
            }
            double dz = std::sqrt(1.0 - d2);
            double lambert = (dx * light.x + dy * light.y + dz * lz) / ln;
            double lat = std::asin(std::clamp(dy, -1.0, 1.0));
            double lon = std::atan2(dx, dz);
            // Latitude spans pi from pole to pole, so bands=8 gives four full light and dark
            // cycles; the noise shifts their phase, which makes the edges wander.
            double band = std::sin(lat * bands + turbulence * fractal_noise(lon * 3, lat * 9, seed, 4) * 3);
            double storms = fractal_noise(lon * 6 + 20, lat * 14, seed + 3, 3);
            double surface = 0.78 + 0.14 * band + 0.1 * storms;
            double lit = smoothstep(-0.15, 0.9, lambert);
            double rim = std::pow(1.0 - dz, 3) * 0.35 * smoothstep(-0.3, 0.6, lambert);
            c.pic.pixels.set(x, y, shade(r, 0.03 + 0.95 * lit * surface + rim, x, y));
        }
}

void paint_ring(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto seed = seed_of(s);
    point centre = s.at("centre");
    double inner = s.number("inner", 1, 600), outer = s.number("outer", 1, 600);
    double squash = s.number("squash", 0.25, 0.02, 1.0);
    double tilt = s.number("tilt", 0, -90, 90) * 3.14159265358979 / 180.0;
    std::string part = s.text("part", "all");
    if (part != "all" && part != "back" && part != "front") s.fail("part=" + part + " is not all, back or front");
    double planet = s.number("planet", 0, 0, 600);  // the planet's radius: the ring in its shadow is dimmer
    // Brightness scale: the ring's grooves never reach the top of the scale, so a ramp that ends at
    // their brightest needs fewer colours for the same steps.
    double gain = s.number("gain", 1, 0.1, 4);
    if (outer <= inner) s.fail("outer must be larger than inner");
    double ct = std::cos(tilt), st = std::sin(tilt);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            double px = x + 0.5 - centre.x, py = y + 0.5 - centre.y;
            // Turning by the tilt lines u up with the ring's long axis, and dividing v by squash
            // undoes the flattening: at squash 0.25, v=25 counts as 100. So q is the distance
            // within the ring's own plane.
            double u = px * ct + py * st, v = -px * st + py * ct;
            double q = std::hypot(u, v / squash);
            if (q < inner || q > outer) continue;
            bool back = v < 0;
            if ((part == "back" && !back) || (part == "front" && back)) continue;
            double t = (q - inner) / (outer - inner);
            double grooves = 0.55 + 0.25 * std::sin(t * 38.0 + fractal_noise(t * 8, 0.5, seed, 3) * 4) +
                             0.15 * fractal_noise(t * 30, 1.5, seed + 1, 2);
            if (t > 0.62 && t < 0.68) grooves *= 0.25;  // the dark division between the two bands
            double edge = smoothstep(0.0, 0.05, t) * smoothstep(1.0, 0.95, t);
            // The light falls from 1.0 at the left tip, u=-outer, to 0.1 at the right one.
            double light = 0.55 + 0.45 * (-u / outer);
            if (planet > 0 && !back && std::abs(u) < planet * 0.95 && u > 0) light *= 0.45;
            c.pic.pixels.set(x, y, shade(r, (grooves * edge * light + 0.04) * gain, x, y));
        }
}

void paint_glint(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    point at = s.at("at");
    int size = static_cast<int>(s.number("size", 5, 1, 40));
    int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    for (int d = size; d >= 0; --d) {
        // Dividing by size+1 keeps the tips above 0: for size 5, v is about 0.17 at d=5 and 0.83
        // at d=1.
        double v = 1.0 - static_cast<double>(d) / (size + 1);
        auto k = static_cast<std::uint8_t>(r.first + std::lround(v * (r.count() - 1)));
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.pic.pixels.set(cx + dx * d, cy + dy * d, k);
        if (d <= size / 3)
            for (auto [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
                c.pic.pixels.set(cx + dx * d, cy + dy * d, static_cast<std::uint8_t>(std::max(r.first, k - 2)));
    }
}

}  // namespace build_data
