// Painters of the background's dusk lake: sky with a striped setting sun and cloud streaks, ridges of
// mountains, the lake mirroring them, and flat panels with brushed grain.
#include <algorithm>
#include <cmath>

#include "build_data/paint_kit.h"
#include "build_data/recipe.h"

namespace build_data {

// Paints the background in layers on one shared canvas, each painter overwriting the pixels it
// covers. Apart from the flat fill, a painter works out a brightness for each pixel from gradients
// and noise, and shade dithers it into the step's colour range. The order of steps matters:
// paint_water mirrors what is already on the canvas, so the sky and ridges have to be there before
// it.
void paint_sky(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto box = area_setting(s, "area");
    auto seed = seed_of(s);
    double top = s.number("top", 0.05, 0, 1), bottom = s.number("bottom", 0.8, 0, 1);
    point sun = s.at("sun");
    double sun_radius = s.number("sun_radius", 16, 0, 100);
    double glow = s.number("glow", 60, 1, 400);
    double glow_gain = s.number("glow_gain", 0.35, 0, 2);
    double clouds = s.number("clouds", 0.3, 0, 1);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            double t = static_cast<double>(y - box.y0) / std::max(1, box.y1 - box.y0);
            // The power keeps the upper sky near 'top' for longer: halfway down, 0.5 becomes about
            // 0.33.
            double v = top + (bottom - top) * std::pow(t, 1.6);
            // Sideways distance counts for 0.7, so the glow spreads wider than it is high.
            double d = std::hypot((x - sun.x) * 0.7, y - sun.y);
            double g = std::exp(-(d / glow) * (d / glow));
            v += glow_gain * g;
            // Noise cells 95 pixels wide and 6.5 high draw the clouds out into flat streaks.
            double n = fractal_noise(x / 95.0, y / 6.5, seed, 5);
            double streak = smoothstep(0.05, 0.45, n + 0.25 * (t - 0.5));
            // Clouds stand dark against the high sky and catch the sun's light near the horizon.
            v = v * (1.0 - clouds * 0.55 * streak) + clouds * streak * (0.5 * g + 0.18 * t);
            double dy = y - sun.y;
            // The first test only saves work: d is never more than the true distance, so no pixel
            // of the round disc is lost.
            if (d < sun_radius / 0.7 && std::hypot(x - sun.x, dy) < sun_radius) {
                // Retro sun: solid above its middle, cut by bars that thicken toward the horizon.
                bool gap = dy > -4 && std::fmod(dy + 40.0, 4.0) < 1.0 + (dy + 4) / sun_radius * 2.0;
                // Inside a bar the sky's value stays. Bars repeat every 4 rows; at radius 16 their
                // limit grows from 1 row at dy -4 to 2.5 at dy 8. The added 40 is a multiple of 4,
                // so it keeps fmod's argument positive without moving the bars.
                if (!gap) v = 1.0 - 0.12 * std::max(0.0, dy) / sun_radius;
            }
            c.pic.pixels.set(x, y, shade(r, v, x, y));
        }
}

void paint_mountains(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto box = area_setting(s, "area");
    auto seed = seed_of(s);
    double ridge = s.number("ridge", 0, screen_height - 1), height = s.number("height", 20, 0, screen_height);
    double base = s.number("base", 0, screen_height - 1);
    double scale = s.number("scale", 60, 2, 1000);
    double value = s.number("value", 0.3, 0, 1);
    double light = s.number("light", 0.5, -3, 3);
    double rim = s.number("rim", 0.15, 0, 1);
    double sharp = s.number("sharp", 1.0, 0.2, 4);
    double haze = s.number("haze", 0.0, 0, 1);
    // Ridges sink to the base over these many pixels at the area's sides, so a layer can end in a slope.
    double fade_left = s.number("fade_left", 0, 0, screen_width), fade_right = s.number("fade_right", 0, 0, screen_width);
    // Gives the row of the crest at column x, where a smaller row is higher. One minus the
    // absolute noise makes sharp peaks where that noise crosses zero. With base 120, ridge 100,
    // height 20, a mix of 0.5 and sharp 1, the crest is at 120 - (20 + 10) = 90; a fade of 0 puts
    // it on the base.
    auto top_at = [&](int x) {
        double n = fractal_noise(x / scale, 0.37, seed, 6) * 0.5 + 0.5;
        double peaks = 1.0 - std::abs(fractal_noise(x / (scale * 0.6), 5.1, seed + 9, 4));
        double f = (fade_left > 0 ? smoothstep(box.x0, box.x0 + fade_left, x) : 1.0) *
                   (fade_right > 0 ? smoothstep(box.x1, box.x1 - fade_right, x) : 1.0);
        return base - (base - ridge + height * std::pow(0.55 * n + 0.45 * peaks, sharp)) * f;
    };
    for (int x = box.x0; x <= box.x1; ++x) {
        // The slope is positive where the ridge drops to the right, so a positive 'light'
        // brightens slopes facing right and a negative one those facing left.
        double t0 = top_at(x), slope = top_at(x + 2) - top_at(x - 2);
        for (int y = static_cast<int>(std::ceil(t0)); y <= static_cast<int>(base) && y <= box.y1; ++y) {
            if (y < box.y0) continue;
            double depth = (y - t0) / std::max(1.0, base - t0);
            // Rock texture everywhere; the sun's side light only near the crest; haze thickens downward.
            double tex = 0.07 * fractal_noise(x / 9.0, y / 5.0, seed + 5, 4);
            double v = value + light * slope * 0.04 * std::exp(-depth * 4.0) + tex + (haze - 0.1) * depth;
            // The rim covers one or two rows, depending on the crest's fraction: a crest at 90.2
            // lights row 91, one at 90.7 lights rows 91 and 92.
            if (y - t0 < 1.5) v += rim;
            c.pic.pixels.set(x, y, shade(r, v, x, y));
        }
    }
}

void paint_water(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto box = area_setting(s, "area");
    auto seed = seed_of(s);
    double mirror = s.number("mirror", 0, screen_height - 1);
    double darken = s.number("darken", 0.75, 0, 1.5);
    double ripple = s.number("ripple", 3, 0, 30);
    // The default lies so far to the left that the sparkle lane fades to nothing on the screen.
    point sun = s.at("sun", {-1000, 0});
    double sparkle = s.number("sparkle", 0.3, 0, 1);
    // Reflections are read from a copy, since a source pixel may lie in a part of the area this
    // loop has already repainted.
    const image before = c.pic.pixels;
    for (int y = box.y0; y <= box.y1; ++y) {
        double depth = (y - mirror) / std::max(1.0, box.y1 - mirror);
        for (int x = box.x0; x <= box.x1; ++x) {
            double wave = fractal_noise(x / 40.0, y / 1.6, seed, 3);
            int sx = std::clamp(x + static_cast<int>(std::lround(wave * ripple * (0.3 + depth))), 0, screen_width - 1);
            // With the mirror line at 120, row 130 reads row 110, moved by the wave by up to two
            // rows at the bottom of the area.
            int sy = std::clamp(static_cast<int>(std::lround(2 * mirror - y + wave * depth * 2)), 0, screen_height - 1);
            auto src = before.at(sx, sy);
            // Brightness can be recovered only from colours in this step's own range, so the
            // layers to be mirrored must use it too; other colours reflect as 0.
            double v = (src >= r.first && src <= r.last ? shade_value(r, src) : 0.0) * (darken - 0.25 * depth);
            double lane = std::exp(-std::pow((x - sun.x) / (10.0 + 40.0 * depth), 2));
            double glitter = smoothstep(0.15, 0.5, fractal_noise(x / 6.0, y / 1.2, seed + 4, 2));
            v += sparkle * lane * glitter;
            c.pic.pixels.set(x, y, shade(r, v, x, y));
        }
    }
}

void paint_fill(step_settings& s, canvas& c) {
    auto box = area_setting(s, "area");
    auto k = s.colours("colour");
    // A fill is not dithered, so a range of several colours has no meaning here.
    if (k.count() != 1) s.fail("colour= takes one colour");
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) c.pic.pixels.set(x, y, static_cast<std::uint8_t>(k.first));
}

void paint_grain(step_settings& s, canvas& c) {
    auto r = s.colours("colours");
    auto box = area_setting(s, "area");
    auto seed = seed_of(s);
    double from = s.number("from", 0.3, 0, 1), to = s.number("to", 0.6, 0, 1);
    double amount = s.number("amount", 0.15, 0, 1);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            // The max avoids a division by zero for an area one row high, which then gets the
            // 'from' value.
            double t = static_cast<double>(y - box.y0) / std::max(1, box.y1 - box.y0);
            double brushed = fractal_noise(x / 30.0, y * 1.3, seed, 3);  // long streaks, as brushed metal
            // The noise swings both ways around the gradient and may leave 0..1; shade clamps it.
            c.pic.pixels.set(x, y, shade(r, from + (to - from) * t + amount * brushed, x, y));
        }
}

}  // namespace build_data
