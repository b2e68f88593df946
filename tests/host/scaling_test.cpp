// Where the picture goes in the window for each scale, and the taps the back ends draw from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/picture/scaling.h"

namespace {

using hosts::picture::scale_mode;

struct placement_case {
    scale_mode mode;
    int width, height;
    int x, y, w, h, across, down;
    bool linear;
};

TEST(Scaling, PlacesThePictureForEachScale) {
    const placement_case cases[] = {
        // Sharp: the 4:3 letterbox, and the smallest whole factors that hold it.
        {scale_mode::sharp, 960, 720, 0, 0, 960, 720, 3, 4, true},
        {scale_mode::sharp, 1600, 1200, 0, 0, 1600, 1200, 5, 6, false},  // whole on both: exact
        {scale_mode::sharp, 1920, 1080, 240, 0, 1440, 1080, 5, 6, true},
        {scale_mode::sharp, 1000, 500, 167, 0, 666, 500, 3, 3, true},
        {scale_mode::sharp, 320, 240, 0, 0, 320, 240, 1, 2, true},
        // Exact: the same letterbox by nearest neighbour alone.
        {scale_mode::exact, 1280, 800, 107, 0, 1066, 800, 1, 1, false},
        // Integer: whole factors, each pixel as near 1.2 times as tall as wide as they allow.
        {scale_mode::integer, 960, 720, 0, 60, 960, 600, 3, 3, false},
        {scale_mode::integer, 1600, 1200, 0, 0, 1600, 1200, 5, 6, false},
        {scale_mode::integer, 1920, 1080, 320, 40, 1280, 1000, 4, 5, false},
        {scale_mode::integer, 1280, 800, 0, 0, 1280, 800, 4, 4, false},
        {scale_mode::integer, 320, 240, 0, 20, 320, 200, 1, 1, false},
    };
    for (const placement_case& c : cases) {
        const auto p = hosts::picture::place(c.mode, c.width, c.height);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(p.view.x, c.x);
        EXPECT_EQ(p.view.y, c.y);
        EXPECT_EQ(p.view.w, c.w);
        EXPECT_EQ(p.view.h, c.h);
        EXPECT_EQ(p.across, c.across);
        EXPECT_EQ(p.down, c.down);
        EXPECT_EQ(p.linear, c.linear);
    }
}

// The sharp taps: each intro pixel covers exactly view/source window pixels, its edge blends over
// one window pixel at most and none at a whole factor, and the taps never step back or reach past
// the picture.
TEST(Scaling, SharpTapsCoverEachPixelEquallyAndBlendOnePixelAtAnEdge) {
    for (const auto& [source, view] : {std::pair{200, 720}, {320, 666}, {200, 1080}, {200, 240}, {320, 320}, {200, 1200}}) {
        SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(view));
        const auto along = hosts::picture::taps(source, view, true);
        ASSERT_EQ(along.size(), static_cast<std::size_t>(view));
        std::vector<int> blended(static_cast<std::size_t>(source), 0);
        std::vector<double> covered(static_cast<std::size_t>(source), 0);
        for (std::size_t p = 0; p < along.size(); ++p) {
            const auto t = along[p];
            ASSERT_LT(t.from + (t.weight != 0 ? 1 : 0), source);
            ASSERT_LT(t.weight, 256);
            if (p > 0) {
                ASSERT_GE(t.from, along[p - 1].from);
            }
            covered[t.from] += (256.0 - t.weight) / 256;
            if (t.weight != 0) {
                covered[t.from + 1u] += t.weight / 256.0;
                ++blended[t.from];
            }
        }
        const double want = static_cast<double>(view) / source;
        for (std::size_t s = 0; s < covered.size(); ++s) {
            EXPECT_NEAR(covered[s], want, 2.0 / 256) << "pixel " << s;
            EXPECT_LE(blended[s], view % source == 0 ? 0 : 1) << "pixel " << s;
        }
    }
}

TEST(Scaling, NearestTapsTakeThePixelUnderTheCentre) {
    const auto along = hosts::picture::taps(200, 720, false);
    for (std::size_t p = 0; p < along.size(); ++p) {
        EXPECT_EQ(along[p].weight, 0);
        EXPECT_EQ(along[p].from, (2 * p + 1) * 200 / (2 * 720));
    }
    // Rows 10 and 11 lie over lines 36 to 43.2: line 43 blends 11 with 12 and is shown with them.
    const auto span = hosts::picture::showing(hosts::picture::taps(200, 720, true), 10, 12);
    EXPECT_EQ(span.first, 36);
    EXPECT_EQ(span.end, 44);
}

}  // namespace
