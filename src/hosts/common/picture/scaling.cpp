#include "common/picture/scaling.h"

#include <algorithm>

#include "layout.h"

namespace hosts::picture {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

// 320x200 shown at 4:3: the picture is as wide as 320 and as tall as 240 square pixels.
view_rect letterbox(int width, int height) {
    view_rect r{0, 0, width, height};
    if (width * 3 > height * 4) {
        r.w = height * 4 / 3;
    } else {
        r.h = width * 3 / 4;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

// The largest whole factors that fit, each pixel as near 6/5 as tall as wide as whole numbers allow.
placement whole_factors(int width, int height) {
    for (int across = std::max(1, width / columns); across >= 1; --across) {
        const int low = across * 6 / 5, high = (across * 6 + 4) / 5;
        const bool low_nearer = (across * 6) % 5 <= 2;
        for (const int down : {low_nearer ? low : high, low_nearer ? high : low}) {
            if (down >= 1 && down * rows <= height) {
                const int w = across * columns, h = down * rows;
                return {{(width - w) / 2, (height - h) / 2, w, h}, across, down, false};
            }
        }
    }
    return {{(width - columns) / 2, (height - rows) / 2, columns, rows}, 1, 1, false};
}

}  // namespace

std::optional<scale_mode> scale_mode_named(std::string_view name) {
    if (name == "sharp") return scale_mode::sharp;
    if (name == "exact") return scale_mode::exact;
    if (name == "integer") return scale_mode::integer;
    return std::nullopt;
}

std::optional<picture_look> look_named(std::string_view name) {
    if (name == "plain") return picture_look::plain;
    if (name == "crt") return picture_look::crt;
    return std::nullopt;
}

bool placement::whole() const { return view.w == across * columns && view.h == down * rows; }

placement place(scale_mode mode, int width, int height) {
    if (mode == scale_mode::integer) return whole_factors(width, height);
    placement p;
    p.view = letterbox(width, height);
    if (mode == scale_mode::sharp) {
        p.across = std::max(1, (p.view.w + columns - 1) / columns);
        p.down = std::max(1, (p.view.h + rows - 1) / rows);
        p.linear = !p.whole();
    }
    return p;
}

std::vector<tap> taps(int source, int view, bool linear) {
    std::vector<tap> out(static_cast<std::size_t>(std::max(view, 0)));
    for (int p = 0; p < view; ++p) {
        tap& t = out[static_cast<std::size_t>(p)];
        // Window pixel p spans [p, p + 1) window pixels, [p * source, (p + 1) * source) in units of
        // 1/view intro pixel.
        const std::int64_t left = std::int64_t{p} * source, right = left + source;
        if (!linear) {
            // The source pixel under the window pixel's centre, as GL and RENDER sample it.
            t.from = static_cast<std::uint16_t>((left + right) / (2 * std::int64_t{view}));
            continue;
        }
        const std::int64_t from = left / view;
        const std::int64_t edge = (from + 1) * view;
        t.from = static_cast<std::uint16_t>(from);
        // The part of the window pixel past the intro pixel's edge, when it reaches past it.
        t.weight = right > edge ? static_cast<std::uint16_t>((right - edge) * 256 / source) : std::uint16_t{0};
    }
    return out;
}
tap_span showing(const std::vector<tap>& along, int first_source, int end_source) {
    const int count = static_cast<int>(along.size());
    int first = 0;
    while (first < count && along[static_cast<std::size_t>(first)].from + (along[static_cast<std::size_t>(first)].weight != 0 ? 1 : 0) < first_source) ++first;
    int end = first;
    while (end < count && along[static_cast<std::size_t>(end)].from < end_source) ++end;
    return {first, end};
}

}  // namespace hosts::picture
