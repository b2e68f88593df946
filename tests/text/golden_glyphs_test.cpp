// The glyphs the built data file really carries, drawn by the intro's own writers: every glyph the
// built-in scripts use has ink, and ink lands only inside the cells the writers place.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "driver/data_file.h"
#include "layer_glyphs.h"
#include "layout.h"
#include "text/page_font.h"
#include "text/page_script.h"
#include "text/typewriter.h"

namespace {

using text_test::text_machine;
using text_test::width;

// Skips its tests when the data file cannot be opened; a wrong size fails them before the test
// body runs. The size is checked before the sheet is copied, because the copy relies on the full
// length for its offset.
struct golden : text_machine {
    text_test::image real_sheet = text_test::blank_image();

    void SetUp() override {
        text_machine::SetUp();
        std::ifstream in(TARVELOX_DATA_FILE, std::ios::binary);
        if (!in) GTEST_SKIP() << TARVELOX_DATA_FILE << " is not built (target data_file)";
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(bytes.size(), layout::data_file_bytes) << TARVELOX_DATA_FILE;
        std::copy_n(bytes.begin() + layout::font_sheet_offset, text_test::picture, real_sheet.begin());
    }

    // Runs the five pages and keeps each page's text layer.
    std::vector<text_test::image> pages(const text_test::image& font_sheet) {
        // Both calls in the first test must begin at page one for their images to match page by
        // page, hence the restart before the sheet is loaded.
        power_on();
        load_sheet(font_sheet);
        std::vector<text_test::image> out;
        for (int page = 0; page < 5; ++page) {
            // Cleared so that each kept image holds one page's ink only, while the script carries
            // on from where the last call stopped.
            std::fill(layer.begin(), layer.end(), 0);
            text::write_page();
            out.push_back(layer);
        }
        return out;
    }
};

// Draws the pages twice: the solid sheet marks the pixels that glyph cells cover, the built sheet
// gives the real ink. Real ink must fall within that mask, and each rectangle found in the mask
// must hold at least one inked pixel.
TEST_F(golden, every_page_glyph_has_ink_and_ink_stays_inside_the_glyph_cells) {
    const auto cells = pages(text_test::solid_font_sheet());
    const auto real = pages(real_sheet);
    for (std::size_t page = 0; page < 5; ++page) {
        for (std::size_t i = 0; i < text_test::picture; ++i)
            ASSERT_FALSE(real[page][i] != 0 && cells[page][i] == 0)
                << "page " << page + 1 << ": ink outside every glyph cell at " << i % width << "," << i / width;
        for (const auto& g : text_test::find_glyphs(cells[page])) {
            bool ink = false;
            for (std::size_t y = g.y; y < g.y + g.h; ++y)
                for (std::size_t x = g.x; x < g.x + g.w; ++x) ink = ink || real[page][y * width + x] != 0;
            EXPECT_TRUE(ink) << "page " << page + 1 << ": glyph " << int{g.character()} << " at " << g.x << ","
                             << g.y << " has no ink";
        }
    }
}

// Looks first at the cells in the sheet, taking each distinct script byte once, then types the
// whole script to see where its pixels land.
TEST_F(golden, every_secret_glyph_but_the_space_shows_and_typing_stays_right_of_the_band) {
    std::set<std::uint8_t> used(text::built_in_secret_script.begin(), text::built_in_secret_script.end());
    for (const std::uint8_t b : used) {
        const auto* entry = std::find(layout::secret_character_set.begin(), layout::secret_character_set.end(), b);
        const auto index = static_cast<std::size_t>(entry - layout::secret_character_set.begin());
        if (b == ' ' || index > layout::secret_character_count) continue;
        bool ink = false;
        for (std::size_t r = 0; r < layout::secret_cell_height; ++r)
            for (std::size_t c = 0; c < layout::secret_cell_width; ++c)
                ink = ink || real_sheet[(layout::secret_cell_top[index] + r) * width + layout::secret_cell_left[index] + c] !=
                                 layout::secret_transparent;
        EXPECT_TRUE(ink) << "secret glyph " << int{b} << " (cell " << index << ") is all transparent";
    }

    load_sheet(real_sheet);
    // A pixel still holding 200 counts as untouched. The pen starts at column 80, so a changed
    // pixel left of that lies in the band.
    hw::vga.screen.fill(200);
    text::typewriter.pen_x = 80;
    text::typewriter.pen_y = 0;
    // One call per script byte must be enough to finish the script.
    for (std::size_t step = 0; step < text::built_in_secret_script.size(); ++step) text::type_secret_char();
    ASSERT_EQ(text::typewriter.finished, 1);
    std::size_t changed = 0;
    // Scans the whole segment, so a write past the end of the picture fails too.
    for (std::size_t i = 0; i < hw::segment_bytes; ++i) {
        if (hw::vga.screen[i] == 200) continue;
        ++changed;
        ASSERT_TRUE(i < text_test::picture && i % width >= 80 && i % width <= 312)
            << "typed pixel at " << i % width << "," << i / width;
    }
    // Without this, a typewriter that drew nothing would pass.
    EXPECT_GT(changed, 0u);
}

}  // namespace
