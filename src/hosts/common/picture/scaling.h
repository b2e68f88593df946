// How the 320x200 picture is laid into a drawable: where it goes, and for each window column and
// line which intro column or row it shows, blended with which neighbour by how much. The back ends
// draw the same picture from this, each in its own way (a shader, the X server's filters, our own
// scaler).
//   sharp    the 4:3 letterbox, every intro pixel the same size: a window pixel on an intro pixel's
//            edge takes the two in proportion to how much of it each covers, so an edge blends over
//            one window pixel at most and nothing blends where the factor is whole. It is the limit
//            of enlarging by a whole factor by nearest neighbour and then filtering to the window.
//   exact    the 4:3 letterbox by nearest neighbour alone: no blending, pixels 3 or 4 lines tall
//   integer  whole factors only, each pixel as near 1.2 times as tall as wide as they allow,
//            letterboxed: pixel-exact at any size
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hosts::picture {

enum class scale_mode { sharp, exact, integer };
enum class picture_look { plain, crt };

std::optional<scale_mode> scale_mode_named(std::string_view name);
std::optional<picture_look> look_named(std::string_view name);

// A rectangle of the window's drawable, in its pixels.
struct view_rect {
    int x, y, w, h;
};

// What one window column or line shows: source pixel `from`, or a blend of `from` and `from + 1`
// with `weight`/256 of the second.
struct tap {
    std::uint16_t from;
    std::uint16_t weight;
};

struct placement {
    view_rect view;
    // The smallest whole factors whose nearest enlargement, 320*across x 200*down, holds the view:
    // the view itself where they are whole, and what the X server enlarges to before it filters.
    int across = 1, down = 1;
    // Sharp and some factor not whole: edges blend. False: nearest all the way.
    bool linear = false;
    // The enlargement is the view itself: nearest scaling gives the same picture.
    bool whole() const;
};

placement place(scale_mode mode, int width, int height);

// One tap per window pixel along an axis of `view` pixels showing `source` intro pixels (view at
// least source): blended by coverage when `linear`, else the intro pixel under its centre.
std::vector<tap> taps(int source, int view, bool linear);

// The window pixels [first, end) along an axis that show anything of the source pixels
// [first_source, end_source): a blended one shows its own and the next.
struct tap_span {
    int first, end;
};
tap_span showing(const std::vector<tap>& along, int first_source, int end_source);

}  // namespace hosts::picture
