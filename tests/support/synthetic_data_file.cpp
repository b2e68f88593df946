// The synthetic data file shared by the simulated-host tests.
#include "support/synthetic_data_file.h"

#include <algorithm>

#include "layout.h"
#include "support/small_modules.h"

namespace test_support {

namespace {

// Only colours 64..79 are set, the rest staying black. Components keep to 0..63, the VGA DAC's
// range: at i = 15 red is 63 - 60 = 3 and green is 60.
palette make_title_palette() {
    palette p{};
    for (int i = 0; i < 16; ++i) {
        const auto k = static_cast<std::size_t>(3 * (64 + i));
        p[k] = static_cast<std::uint8_t>(63 - 4 * i);  // colour 64 is (63, 0, 0): fades of 64 passes
        p[k + 1] = static_cast<std::uint8_t>(4 * i);
        p[k + 2] = static_cast<std::uint8_t>((7 * i) % 64);
    }
    return p;
}

// Colours not set here stay black. The largest red is 2 * 15 + 33 = 63, in the highlight block, so
// components keep to the six-bit DAC range.
palette make_background_palette() {
    palette p{};
    const auto set = [&p](int colour, int r, int g, int b) {
        const auto k = static_cast<std::size_t>(3 * colour);
        p[k] = static_cast<std::uint8_t>(r);
        p[k + 1] = static_cast<std::uint8_t>(g);
        p[k + 2] = static_cast<std::uint8_t>(b);
    };
    set(0, 10, 20, 30);  // not black, so the slide-in's black colour 0 shows
    set(flat_colour, 50, 0, 50);
    for (int i = 0; i < 16; ++i) {
        set(16 + i, 2 * i, 2 * i + 10, 40);       // base block
        set(32 + i, 2 * i + 33, 2 * i + 10, 20);  // highlight block: 33 apart at most, 34 passes
    }
    for (int i = 0; i < 13; ++i) set(48 + i, (4 * i) % 64, 63 - 4 * i, 10);
    return p;
}

}  // namespace

// Bars are 20 columns by 25 rows and the sum wraps at 16: pixel (319, 199) gives 15 + 7 = 22, so
// colour 64 + 6 = 70.
std::uint8_t title_pixel(int column, int row) {
    return static_cast<std::uint8_t>(64 + (column / 20 + row / 25) % 16);
}

// Below row 124 the value steps by one per column and two per row, modulo 13, so a copy taken one
// column off shows up. The corner test must come before that formula, which would give (0, 199)
// the colour 48 + 398 % 13 = 56.
std::uint8_t background_pixel(int column, int row) {
    if (row < 125) return static_cast<std::uint8_t>(16 + (column / 8 + row / 8) % 16);
    if (column == 0 && row == 199) return flat_colour;
    return static_cast<std::uint8_t>(48 + (column + 2 * row) % 13);
}

const palette& title_palette() {
    static const palette p = make_title_palette();
    return p;
}

const palette& background_palette() {
    static const palette p = make_background_palette();
    return p;
}

std::vector<std::uint8_t> picture(std::uint8_t (*pixel)(int, int)) {
    std::vector<std::uint8_t> bytes(layout::picture_bytes);
    for (int r = 0; r < layout::screen_height; ++r)
        for (int c = 0; c < layout::screen_width; ++c)
            bytes[static_cast<std::size_t>(r * layout::screen_width + c)] = pixel(c, r);
    return bytes;
}

// Rows outside the glyph bands stay 0. In the checker, (0, 79) has an odd sum and gets 22, while
// (1, 79) gets 60.
std::vector<std::uint8_t> font_sheet() {
    std::vector<std::uint8_t> bytes(layout::picture_bytes, 0);
    for (int r = 0; r < layout::screen_height; ++r) {
        for (int c = 0; c < layout::screen_width; ++c) {
            std::uint8_t v = 0;
            if (r < 31) v = 1;  // page glyphs: solid ink
            if ((r >= 79 && r <= 88) || (r >= 96 && r <= 105))
                v = (c + r) % 2 == 0 ? std::uint8_t{60} : std::uint8_t{22};  // secret cells: checker on 22
            bytes[static_cast<std::size_t>(r * layout::screen_width + c)] = v;
        }
    }
    return bytes;
}

std::vector<std::uint8_t> data_file(std::size_t size) {
    std::vector<std::uint8_t> file(layout::data_file_bytes, 0);
    const auto module = small_module(module_form::tagged_mk);
    std::copy(module.begin(), module.end(), file.begin());
    const auto put = [&file](std::uint32_t at, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + at);
    };
    put(layout::title_picture_offset, picture(title_pixel));
    put(layout::title_palette_offset, title_palette());
    put(layout::background_picture_offset, picture(background_pixel));
    put(layout::background_palette_offset, background_palette());
    put(layout::font_sheet_offset, font_sheet());
    // Resized last, since the copies above need the full length: a short file is a prefix of the
    // full one, a long one holds it whole before the padding.
    file.resize(size, 0xEE);
    return file;
}

void add_data_file(hosts::sim::sim_host& host) { host.disk[layout::data_file_name] = data_file(); }

}  // namespace test_support
