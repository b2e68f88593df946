// The frame buffer back end's lines at whole factors of the picture's width, made at its width and
// widened as they are stored: the same pixels as a line blended from the widened rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/picture/pixel_blend.h"
#include "common/picture/row_scaler.h"
#include "common/picture/scaling.h"

namespace {

constexpr int columns = layout::screen_width;

TEST(RowScaler, WholeFactorLinesAreTheRowsBlendedAndWidened) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "the lines are widened by SSE2 shuffles; without them the general way draws";
#endif
    std::mt19937 random(3);
    std::vector<std::uint8_t> screen(layout::screen_bytes);
    for (auto& p : screen) p = static_cast<std::uint8_t>(random());
    std::array<std::uint32_t, 256> colours{};
    // As the frame buffer's format has them: no alpha.
    for (auto& c : colours) c = static_cast<std::uint32_t>(random()) & 0xffffffu;
    // Weights at both ends and between, and rows down the picture as the lines go, the last pair too.
    struct line_case {
        int row;
        std::uint32_t weight;
    };
    const line_case cases[] = {{0, 0}, {0, 1}, {0, 154}, {1, 0}, {1, 255}, {57, 102}, {57, 0}, {58, 205}, {198, 51}, {199, 0}};
    // 3 at the window's opening size, 6 at twice it; the others as the taps allow.
    for (const int factor : {1, 2, 3, 4, 5, 6, 8}) {
        hosts::picture::row_scaler rows;
        rows.set_columns(hosts::picture::taps(columns, factor * columns, false));
        rows.begin(screen.data(), colours.data());
        const auto width = static_cast<std::size_t>(factor * columns);
        alignas(16) static std::array<std::uint32_t, 8 * columns + 4> line, widened;
        for (const line_case& c : cases) {
            SCOPED_TRACE("factor " + std::to_string(factor) + ", row " + std::to_string(c.row) + " weight " +
                         std::to_string(c.weight));
            ASSERT_TRUE(rows.stream_widened(line.data(), c.row, c.weight));
            // The line blended from the rows widened first.
            const std::uint32_t* row = rows.row(c.row);
            if (c.weight == 0) {
                hosts::picture::stream_line(widened.data(), row, width);
            } else {
                hosts::picture::stream_blended_line(widened.data(), row, rows.row(c.row + 1), width, c.weight);
            }
            hosts::picture::stream_fence();
            const std::uint32_t* got = line.data();
            const std::uint32_t* want = widened.data();
            int wrong = 0;
            for (std::size_t x = 0; x < width; ++x) {
                if (got[x] != want[x] && wrong++ == 0) ADD_FAILURE() << "pixel " << x;
            }
            EXPECT_EQ(wrong, 0);
        }
        // A line not on a 16-byte boundary is left to the general way.
        EXPECT_FALSE(rows.stream_widened(line.data() + 1, 0, 0));
    }
    // So is a width where columns blend.
    hosts::picture::row_scaler rows;
    rows.set_columns(hosts::picture::taps(columns, 1000, true));
    rows.begin(screen.data(), colours.data());
    alignas(16) std::array<std::uint32_t, 1000> line{};
    EXPECT_FALSE(rows.stream_widened(line.data(), 0, 0));
}

}  // namespace
