// The pictures as the intro will use them, read back from the built file's bytes.
#include <gtest/gtest.h>

#include <set>

#include "built_assets.h"
#include "layout.h"
#include "build_data/picture_checks.h"

namespace {

using namespace build_data;

std::uint8_t pixel(std::size_t picture_offset, int x, int y) {
    return data_tests::real_build().bytes[picture_offset + static_cast<std::size_t>(y * layout::screen_width + x)];
}

colour palette_colour(std::size_t palette_offset, int i) {
    const auto& b = data_tests::real_build().bytes;
    auto at = palette_offset + static_cast<std::size_t>(3 * i);
    return {b[at], b[at + 1], b[at + 2]};
}

constexpr std::size_t title_at = layout::title_picture_offset, background_at = layout::background_picture_offset,
                      background_palette_at = layout::background_palette_offset;

TEST(pictures, use_only_the_colours_the_fader_brings_in) {
    for (std::size_t at : {title_at, background_at})
        for (int y = 0; y < layout::screen_height; ++y)
            for (int x = 0; x < layout::screen_width; ++x) ASSERT_LE(pixel(at, x, y), 79) << "picture at " << at << " (" << x << "," << y << ")";
}

TEST(title, uses_only_the_colours_black_before_its_fade_from_black) {
    for (int y = 0; y < layout::screen_height; ++y)
        for (int x = 0; x < layout::screen_width; ++x) ASSERT_LT(pixel(title_at, x, y), 60) << "title (" << x << "," << y << ")";
}

TEST(pictures, are_drawn_not_flat_each_with_many_colours_in_every_region) {
    // A placeholder would be a gradient or a few flat fields: ask each quarter for detail of its own.
    for (std::size_t at : {title_at, background_at})
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                std::set<int> seen;
                for (int y = 24 + qy * 77; y < 24 + (qy + 1) * 77; ++y)
                    for (int x = qx * 158; x < (qx + 1) * 158; ++x) seen.insert(pixel(at, x, y));
                EXPECT_GE(seen.size(), 8u) << "picture at " << at << " quarter " << qx << "," << qy;
            }
}

TEST(background, text_area_is_the_base_block_only) {
    for (int y = 24; y <= 178; ++y)
        for (int x = 0; x <= 316; ++x) {
            auto v = pixel(background_at, x, y);
            ASSERT_TRUE(v >= 16 && v <= 31) << "(" << x << "," << y << ") is " << int(v);
        }
}

TEST(background, highlight_block_lifts_every_base_colour_by_the_measure) {
    for (int i = 0; i < 16; ++i) {
        double lift = luminance(palette_colour(background_palette_at, 32 + i)) -
                      luminance(palette_colour(background_palette_at, 16 + i));
        EXPECT_GE(lift, highlight_lift_minimum) << "colour " << 32 + i;
    }
}

TEST(background, lower_part_hides_under_its_bottom_left_colour_and_the_strip_holds_the_emblem) {
    const auto panel = pixel(background_at, 0, 199);
    // The slide-in's trail copies columns 124..126: they are the panel colour, so nothing trails.
    for (int y = 179; y <= 198; ++y)
        for (int x = 124; x <= 126; ++x) EXPECT_EQ(pixel(background_at, x, y), panel) << x << "," << y;
    std::set<int> strip;
    for (int y = 179; y <= 198; ++y)
        for (int x = 3; x <= 126; ++x) strip.insert(pixel(background_at, x, y));
    EXPECT_GE(strip.size(), 6u) << "the strip reveals something";
    // Row 199 is the panel all along, so the flat fill over rows 125..199 reads as the panel itself.
    for (int x = 0; x < layout::screen_width; ++x) EXPECT_EQ(pixel(background_at, x, 199), panel) << x;
}

TEST(background, band_columns_shift_only_into_designed_colours) {
    std::set<int> used;
    for (int y = 0; y < layout::screen_height; ++y)
        for (int x = 0; x <= 75; ++x) {
            int v = pixel(background_at, x, y);
            ASSERT_TRUE((v >= 16 && v <= 31) || (v >= 48 && v <= 63)) << "(" << x << "," << y << ") is " << v;
            used.insert(v);
        }
    // The shifted colour is brighter than the one it replaces: the band reads as lit glass everywhere.
    for (int v : used)
        EXPECT_GT(luminance(palette_colour(background_palette_at, v + 16)), luminance(palette_colour(background_palette_at, v)))
            << "colour " << v;
}

}  // namespace
