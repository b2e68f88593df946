#include "vga.h"
#include "layout.h"

#include <cstddef>

namespace hw {

vga_state vga;

namespace {

// The mode 0x13 power-on table: 16 EGA colours, 16 greys, then nine rings of 24 hues
// (three intensities, each at three saturations), then 8 blacks.
std::array<std::uint8_t, layout::palette_bytes> make_default_palette() {
    std::array<std::uint8_t, layout::palette_bytes> p{};
    const std::uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each ramp runs from the ring's low component to its high one in four steps.
    const std::uint8_t ramps[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    std::size_t k = 0;
    for (const auto& c : ega) {
        p[k++] = c[0];
        p[k++] = c[1];
        p[k++] = c[2];
    }
    for (std::uint8_t g : greys) {
        p[k++] = g;
        p[k++] = g;
        p[k++] = g;
    }
    for (const auto& r : ramps) {
        const std::uint8_t lo = r[0], hi = r[4];
        // Hue ring: blue, magenta, red, yellow, green, cyan, back toward blue.
        for (int h = 0; h < 24; ++h) {
            const int seg = h / 4, pos = h % 4;
            std::uint8_t up = r[pos], down = r[4 - pos];
            std::uint8_t red = lo, green = lo, blue = lo;
            switch (seg) {
                case 0: red = up; blue = hi; break;
                case 1: red = hi; blue = down; break;
                case 2: red = hi; green = up; break;
                case 3: red = down; green = hi; break;
                case 4: green = hi; blue = up; break;
                default: green = down; blue = hi; break;
            }
            p[k++] = red;
            p[k++] = green;
            p[k++] = blue;
        }
    }
    return p;  // the last 8 colours stay black
}

}  // namespace

const std::array<std::uint8_t, layout::palette_bytes>& default_palette() {
    static const std::array<std::uint8_t, layout::palette_bytes> table = make_default_palette();
    return table;
}

colour_table dac_colours(const std::array<std::uint8_t, layout::palette_bytes>& dac) {
    colour_table colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = dac_rgb(dac, i);
    return colours;
}

void screen_through(const colour_table& colours, std::uint32_t* out) {
    for (std::size_t i = 0; i < layout::screen_bytes; ++i) out[i] = colours[vga.screen[i]];
}

void screen_to_rgb(std::uint32_t* out) { screen_through(dac_colours(vga.dac), out); }

}  // namespace hw
