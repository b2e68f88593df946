// The layout of tarvelox.dat: every part at its offset, the whole 229802 bytes, the same on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "built_assets.h"
#include "layout.h"

namespace {

using namespace build_data;

// Reads part.size() bytes of the file from offset on without a bounds check, so callers must know
// the file is long enough.
bool same_at(const std::vector<std::uint8_t>& file, std::size_t offset, const std::vector<std::uint8_t>& part) {
    return std::equal(part.begin(), part.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

TEST(data_file, holds_each_part_at_its_offset_in_229802_bytes) {
    const auto& d = data_tests::real_build();
    // Stops here on a wrong size, since the comparisons below would read past the end of a short
    // file.
    ASSERT_EQ(d.bytes.size(), layout::data_file_bytes);
    EXPECT_LE(d.module.bytes.size(), layout::module_region_bytes);
    EXPECT_TRUE(same_at(d.bytes, layout::module_offset, d.module.bytes));
    // Counts from the start of the file, which is where the module has to begin.
    EXPECT_EQ(std::string(d.bytes.begin() + 1080, d.bytes.begin() + 1084), "M.K.");
    // The gap between the module's end and the title picture must be zero bytes.
    EXPECT_TRUE(std::all_of(d.bytes.begin() + static_cast<std::ptrdiff_t>(d.module.bytes.size()), d.bytes.begin() + layout::title_picture_offset,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(same_at(d.bytes, layout::title_picture_offset, d.title.pixels.px));
    EXPECT_TRUE(same_at(d.bytes, layout::title_palette_offset, d.title.colours.bytes()));
    EXPECT_TRUE(same_at(d.bytes, layout::background_picture_offset, d.background.pixels.px));
    EXPECT_TRUE(same_at(d.bytes, layout::background_palette_offset, d.background.colours.bytes()));
    EXPECT_TRUE(same_at(d.bytes, layout::font_sheet_offset, d.font_sheet.px));
}

TEST(data_file, is_byte_identical_on_every_build) {
    // Loads and builds afresh; real_build would only hand back its one cached result.
    const auto again = build_data_file(load_sources(TARVELOX_ASSETS_DIR));
    EXPECT_EQ(again.bytes, data_tests::real_build().bytes);
    // The file the normal build wrote, by another process, is the same too.
    std::ifstream built(TARVELOX_BUILT_DATA, std::ios::binary);
    ASSERT_TRUE(built) << TARVELOX_BUILT_DATA;
    // istreambuf_iterator takes raw bytes, skipping no whitespace, and the extra parentheses keep
    // this from being parsed as a function declaration.
    std::vector<std::uint8_t> on_disk((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    EXPECT_EQ(on_disk, again.bytes);
}

TEST(data_file, palettes_keep_components_in_six_bits_and_zero_past_colour_79) {
    const auto& d = data_tests::real_build();
    for (std::size_t at : {std::size_t{layout::title_palette_offset}, std::size_t{layout::background_palette_offset}}) {
        for (std::size_t i = 0; i < layout::palette_bytes; ++i) {
            EXPECT_LE(d.bytes[at + i], 63) << "palette at " << at << ", byte " << i;
            // Colours 0..79 take 80 * 3 = 240 bytes, so index 240 is the first component of colour
            // 80.
            if (i >= 240) {
                EXPECT_EQ(d.bytes[at + i], 0) << "palette at " << at << ", byte " << i;
            }
        }
    }
}

}  // namespace
