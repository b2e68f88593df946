// A fresh simulated machine whose font sheet, background and text layer are the test's own images,
// and fixture font sheets whose cells tell which glyph was cut from where.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/screen.h"
#include "driver/scenes.h"
#include "host.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"
#include "layout.h"
#include "glyph_cells.h"

namespace text_test {

inline constexpr std::size_t width = layout::screen_width;
inline constexpr std::size_t picture = layout::screen_bytes;

// Each image is a whole segment, so a write past the picture lands where a test can see it.
using image = std::vector<std::uint8_t>;
inline image blank_image() { return image(hw::segment_bytes, 0); }

// Page cells filled solid with 1 + glyph index, secret cells with 100 + cell index (never the
// secret font's transparent 22): every glyph drawn shows as a full rectangle naming its glyph.
inline image solid_font_sheet() {
    image sheet = blank_image();
    for (std::size_t i = 0; i + 1 < layout::page_glyph_count; ++i)
        for (std::size_t r = 0; r < layout::page_glyph_rows; ++r)
            for (std::size_t c = layout::page_glyph_left[i]; c <= layout::page_glyph_right[i]; ++c)
                sheet[(layout::page_glyph_top[i] + r) * width + c] = static_cast<std::uint8_t>(1 + i);
    for (std::size_t i = 0; i < layout::secret_cell_count; ++i)
        for (std::size_t r = 0; r < layout::secret_cell_height; ++r)
            for (std::size_t c = 0; c < layout::secret_cell_width; ++c)
                sheet[(layout::secret_cell_top[i] + r) * width + layout::secret_cell_left[i] + c] =
                    static_cast<std::uint8_t>(100 + i);
    return sheet;
}

inline std::uint16_t page_glyph_width(std::size_t index) {
    return static_cast<std::uint16_t>(layout::page_glyph_right[index] - layout::page_glyph_left[index] + 1);
}

struct text_machine : ::testing::Test {
    std::unique_ptr<hosts::sim::sim_host> machine;
    image sheet = blank_image();
    image layer = blank_image();
    image background = blank_image();

    void SetUp() override { power_on(); }

    // A new host too, so that nothing it recorded or still plans to do carries over.
    void power_on() {
        machine = std::make_unique<hosts::sim::sim_host>();
        run::power_on(*machine);
        display::display.font_sheet = sheet.data();
        display::display.text_layer = layer.data();
        display::display.background = background.data();
    }

    hosts::sim::sim_host& host() { return *machine; }
    // The writers keep a pointer to the sheet: replace its pixels, never the buffer.
    void load_sheet(const image& pixels) { std::copy(pixels.begin(), pixels.end(), sheet.begin()); }

    std::uint8_t& layer_at(std::size_t x, std::size_t y) { return layer[y * width + x]; }
    std::uint8_t& screen_at(std::size_t x, std::size_t y) { return hw::vga.screen[y * width + x]; }
};

}  // namespace text_test
