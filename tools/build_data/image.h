// Screen images and palettes as the data file stores them: 320x200 bytes, 256 x (r, g, b) in 0..63.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout.h"

namespace build_data {

using layout::screen_width;
using layout::screen_height;

struct image {
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(screen_width * screen_height, 0);
    std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y * screen_width + x)]; }
    void set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < screen_width && y < screen_height)
            px[static_cast<std::size_t>(y * screen_width + x)] = v;
    }
};

struct colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct palette {
    std::array<colour, 256> c{};
    std::vector<std::uint8_t> bytes() const;
};

// Perceived brightness on the DAC's 0..63 scale.
double luminance(const colour& c);

struct picture {
    image pixels;
    palette colours;
};

}  // namespace build_data
