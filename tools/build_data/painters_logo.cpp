// Painters of lettering: the chrome logo with bevel, outline and drop shadow; captions in the page
// font; the faceted diamond of the design group's emblem.
#include <algorithm>
#include <cmath>

#include "glyph_cells.h"
#include "build_data/paint_kit.h"
#include "build_data/recipe.h"

namespace build_data {

namespace {

// Draws lettering and the emblem onto the canvas. paint_logo works in stages on screen-sized
// masks: enlarged letters become an ink mask, the distance to its edge becomes a rounded height
// map, and the slopes of that map light the chrome. paint_caption copies page font glyphs pixel by
// pixel, and paint_diamond works out each pixel from its distance to the centre. A mask reads 0
// outside the screen and ignores writes there, so lookups of neighbours need no bounds checks.
struct mask {
    std::vector<float> v = std::vector<float>(screen_width * screen_height, 0.0f);
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return 0.0f;
        return v[static_cast<std::size_t>(y * screen_width + x)];
    }
    void set(int x, int y, float f) {
        if (x >= 0 && y >= 0 && x < screen_width && y < screen_height) v[static_cast<std::size_t>(y * screen_width + x)] = f;
    }
};

// Cells outside the art count as empty, so the bilinear sampling can reach past each side. The
// width is taken from the first row, so all rows must be equally long.
double art_at(const glyph_art& a, int x, int y) {
    if (y < 0 || x < 0 || y >= static_cast<int>(a.size()) || x >= static_cast<int>(a[0].size())) return 0.0;
    return a[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 1.0 : 0.0;
}

}  // namespace

void paint_logo(step_settings& s, canvas& c) {
    std::string word = s.text("text");
    point centre = s.at("centre");
    double scale = s.number("scale", 4, 1, 12);
    int gap = static_cast<int>(s.number("gap", 4, 0, 40));
    auto sky = s.colours("sky"), ground = s.colours("ground");
    double horizon = s.number("horizon", 0.55, 0.05, 0.95);
    double bevel = s.number("bevel", 5, 1, 20);
    auto outline = s.colours("outline");
    int outline_width = static_cast<int>(s.number("outline_width", 2, 0, 6));
    auto shadow = s.colours("shadow");
    point offset = s.at("shadow_offset", {4, 4});
    std::vector<const glyph_art*> letters;
    int total = 0, height = 0;
    for (char ch : word) {
        auto it = c.logo_letters->find(std::string(1, ch));
        if (it == c.logo_letters->end()) s.fail(std::string("the logo art has no letter '") + ch + "'");
        letters.push_back(&it->second);
        // Each letter's width is rounded by itself, exactly as in the drawing loop below;
        // otherwise the total used for centring and for the fit check would not match what is
        // drawn.
        total += static_cast<int>(std::lround(static_cast<double>(it->second[0].size()) * scale)) + gap;
        // The last letter's height stands for the whole word, so the letters must share one row
        // count.
        height = static_cast<int>(std::lround(static_cast<double>(it->second.size()) * scale));
    }
    total -= gap;
    const int left = static_cast<int>(centre.x) - total / 2, top = static_cast<int>(centre.y) - height / 2;
    if (left < 0 || left + total > screen_width || top < 0 || top + height > screen_height)
        s.fail("the logo does not fit on the screen");
    // Bilinear upscaling of the letter grid, cut at one half, rounds the corners of the blocky art.
    mask ink;
    int x0 = left;
    for (const auto* a : letters) {
        int w = static_cast<int>(std::lround(static_cast<double>((*a)[0].size()) * scale));
        for (int y = top; y < top + height; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // Pixel centres are mapped to cell centres. At scale 4 a letter's first pixel
                // gives u = 0.125 - 0.5 = -0.375, so a filled first cell weighs 0.625 and passes
                // the cut along a straight edge. At an outer corner both axes count, 0.625 * 0.625
                // = 0.39, and the pixel is left out, which rounds it.
                double u = (x - x0 + 0.5) / scale - 0.5, v = (y - top + 0.5) / scale - 0.5;
                int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
                double fu = u - iu, fv = v - iv;
                double val = (art_at(*a, iu, iv) * (1 - fu) + art_at(*a, iu + 1, iv) * fu) * (1 - fv) +
                             (art_at(*a, iu, iv + 1) * (1 - fu) + art_at(*a, iu + 1, iv + 1) * fu) * fv;
                if (val >= 0.5) ink.set(x, y, 1.0f);
            }
        x0 += w + gap;
    }
    // Height above the background: rises over 'bevel' pixels from the letter's edge.
    mask height_map;
    const int reach = static_cast<int>(bevel) + 1;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (ink.at(x, y) == 0.0f) continue;
            // The search reaches further than 'bevel', so a pixel with no background in range
            // counts as fully raised and a wider search would change nothing.
            double d = reach;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (ink.at(x + dx, y + dy) == 0.0f) d = std::min(d, std::hypot(dx, dy));
            double t = std::min(d, bevel) / bevel;
            // The curve is steep at the edge and flat on top: with a bevel of 5, a pixel at
            // distance 1 has t 0.2 and height 0.36, and from distance 5 on the height is 1.
            height_map.set(x, y, static_cast<float>(1.0 - (1.0 - t) * (1.0 - t)));
        }
    // Two box blurs round off the distance steps, so the bevel catches the light smoothly.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads the old map and writes a copy, so no pixel averages neighbours already
        // blurred. The background stays at 0, which keeps the slope at the letter's edge.
        mask blurred = height_map;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                if (ink.at(x, y) == 0.0f) continue;
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += height_map.at(x + dx, y + dy);
                blurred.set(x, y, sum / 9.0f);
            }
        height_map = blurred;
    }
    auto& px = c.pic.pixels;
    const int ox = static_cast<int>(offset.x), oy = static_cast<int>(offset.y);
    // The added 1 makes the small disc rounder: at w 2 the offset (2, 1) counts, as 5 is within 5,
    // while (2, 2) does not. A w of 0 tests the pixel alone.
    auto near_ink = [&](int x, int y, int w) {
        for (int dy = -w; dy <= w; ++dy)
            for (int dx = -w; dx <= w; ++dx)
                if (ink.at(x + dx, y + dy) > 0.0f && dx * dx + dy * dy <= w * w + 1) return true;
        return false;
    };
    // The shadow is the letter shape with its outline, moved by the offset. It has a pass of its
    // own, finished first, so the outline and letters cover it.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (near_ink(x - ox, y - oy, outline_width)) px.set(x, y, static_cast<std::uint8_t>(shadow.first));
    // The light comes from the upper left and in front; y grows downward, so a negative ly points
    // up.
    const double lx = -0.5, ly = -0.75, lz = 0.6, ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (ink.at(x, y) == 0.0f) {
                if (outline_width > 0 && near_ink(x, y, outline_width))
                    px.set(x, y, shade(outline, 0.0, x, y));
                continue;
            }
            // Multiplying by 'bevel' turns the 0..1 heights back into pixels, so the slope does
            // not weaken as the bevel gets wider.
            double gx = (height_map.at(x + 1, y) - height_map.at(x - 1, y)) * 0.5 * bevel;
            double gy = (height_map.at(x, y + 1) - height_map.at(x, y - 1)) * 0.5 * bevel;
            double nl = std::sqrt(gx * gx + gy * gy + 1.0);
            // Taking away the light a flat surface gets leaves 0 on the flat tops, more on edges
            // facing the upper left and less on those facing away.
            double lit = (-gx * lx - gy * ly + lz) / (nl * ln) - lz / ln;
            // A chrome surface mirrors a sky above its horizon line and a warm ground below it.
            double t = (y - top + 0.5) / height - lit * 0.12;
            double v;
            const colour_range* family;
            // The sky is brightest just above the horizon and the ground starts at 0.12 just below
            // it, which makes the hard chrome line. Because t includes the light, that line bends
            // at the bevels.
            if (t < horizon) {
                family = &sky;
                // A lit edge at the top can push t below 0, and pow of a negative base with this
                // exponent is not a number, hence the max.
                v = 0.18 + 0.82 * std::pow(std::max(0.0, t) / horizon, 1.4);
            } else {
                family = &ground;
                v = 0.12 + 0.75 * std::pow((t - horizon) / (1.0 - horizon), 0.8);
            }
            px.set(x, y, shade(*family, v + lit * 1.8, x, y));
        }
}

void paint_caption(step_settings& s, canvas& c) {
    std::string text = s.text("text");
    point at = s.at("at");
    auto face = s.colours("colours");
    std::string align = s.text("align", "left");
    bool has_shadow = s.has("shadow");
    colour_range shadow = s.colours("shadow", {});
    bool rising = s.text("gradient", "down") == "up";
    if (align != "left" && align != "centre") s.fail("align=" + align + " is not left or centre");
    std::vector<int> index;
    int width = 0;
    for (char ch : text) {
        if (ch == ' ') {
            // A space is kept as -1 and takes 8 pixels; the drawing loop must advance by the same
            // amount or centred text shifts.
            index.push_back(-1);
            width += 8;
            continue;
        }
        int found = -1;
        for (std::size_t i = 0; i < page_glyphs; ++i)
            if (layout::page_character_set[i] == static_cast<unsigned char>(ch)) found = static_cast<int>(i);
        // The whole text is looked up before any drawing, so a missing glyph is reported before
        // the caption touches the canvas.
        if (found < 0) s.fail(std::string("the page font has no glyph for '") + ch + "'");
        index.push_back(found);
        width += static_cast<int>(c.font->glyphs[static_cast<std::size_t>(found)][0].size()) + 1;
    }
    int x = static_cast<int>(at.x) - (align == "centre" ? width / 2 : 0);
    const int y = static_cast<int>(at.y);
    for (int i : index) {
        if (i < 0) {
            x += 8;
            continue;
        }
        const auto& art = c.font->glyphs[static_cast<std::size_t>(i)];
        // Pass 0 lays the glyph's shadow one pixel right and down, and pass 1 draws the face over
        // it. Without a shadow the loop starts at 1 and the empty shadow range is not used.
        for (int pass = has_shadow ? 0 : 1; pass < 2; ++pass)
            for (std::size_t r = 0; r < art.size(); ++r)
                for (std::size_t k = 0; k < art[r].size(); ++k) {
                    if (art[r][k] != '#') continue;
                    int px = x + static_cast<int>(k), py = y + static_cast<int>(r);
                    // Rows 1 to 9 run from 0 to 1, so row 5 gives 0.5; shade clamps rows outside
                    // that span. Unless the gradient is "up", the value is turned round and the
                    // top is lightest.
                    double v = (static_cast<double>(r) - 1.0) / 8.0;
                    if (pass == 0) c.pic.pixels.set(px + 1, py + 1, static_cast<std::uint8_t>(shadow.first));
                    else c.pic.pixels.set(px, py, shade(face, rising ? v : 1.0 - v, px, py));
                }
        x += static_cast<int>(art[0].size()) + 1;
    }
}

void paint_diamond(step_settings& s, canvas& c) {
    point centre = s.at("centre");
    double radius = s.number("radius", 2, 100);
    auto r = s.colours("colours");
    // A first colour of -1 means no outline; the band around the diamond is then left as it was.
    auto outline = s.colours("outline", {-1, -1});
    double inner = s.number("inner", 0.45, 0, 1);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            // Adding the two distances gives a diamond instead of a circle: at radius 20, an
            // offset of 12 across and 8 down gives exactly 1, the edge. The outline band reaches
            // one pixel further along each axis.
            double d = (std::abs(dx) + std::abs(dy)) / radius;
            if (d > 1.0 + 1.0 / radius) continue;
            if (d > 1.0) {
                if (outline.first >= 0) c.pic.pixels.set(x, y, static_cast<std::uint8_t>(outline.first));
                continue;
            }
            // Four bevel facets lit from the upper left around a flat table.
            double v;
            // Across the table the value falls from about 0.745 at the upper left to 0.495 at the
            // lower right. An 'inner' of 0 never gets here, as d is not below 0, so the division
            // is not reached.
            if (d < inner) v = 0.62 + 0.25 * (-(dx + dy) / (radius * inner * 2));
            else if (dx <= 0 && dy <= 0) v = 0.95;
            else if (dx > 0 && dy <= 0) v = 0.6;
            else if (dx <= 0 && dy > 0) v = 0.42;
            else v = 0.15;
            c.pic.pixels.set(x, y, shade(r, v, x, y));
        }
}

}  // namespace build_data
