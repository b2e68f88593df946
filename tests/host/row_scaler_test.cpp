// The frame buffer back end's lines at three times the picture's width, made at its width and
// widened as they are stored: the same pixels as a line blended from the widened rows, and as
// blend() gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "pixel_blend.h"
#include "row_scaler.h"
#include "scaling.h"

namespace {

constexpr int columns = layout::screen_width;

TEST(RowScaler, TripleWidthLinesAreTheRowsBlendedAndWidened) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> screen(layout::screen_bytes);
    for (auto& p : screen) p = static_cast<std::uint8_t>(random());
    std::array<std::uint32_t, 256> colours{};
    // As the frame buffer's format has them: no alpha.
    for (auto& c : colours) c = static_cast<std::uint32_t>(random()) & 0xffffffu;
    hw::sdl::row_scaler rows;
    rows.set_columns(hw::sdl::taps(columns, 3 * columns, false));
    rows.begin(screen.data(), colours.data());
    alignas(16) std::array<std::uint32_t, 3 * columns> line{}, widened{};
    // Weights at both ends and between, and rows down the picture as the lines go, the last pair too.
    struct line_case {
        int row;
        std::uint32_t weight;
    };
    const line_case cases[] = {{0, 0}, {0, 1}, {0, 154}, {1, 0}, {1, 255}, {57, 102}, {57, 0}, {58, 205}, {198, 51}, {199, 0}};
    for (const line_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " weight " + std::to_string(c.weight));
        line.fill(0x12345678u);
        ASSERT_TRUE(rows.stream_triple(line.data(), c.row, c.weight));
        // The line blended from the rows widened first.
        const std::uint32_t* row = rows.row(c.row);
        if (c.weight == 0) {
            hw::sdl::stream_line(widened.data(), row, widened.size());
        } else {
            hw::sdl::stream_blended_line(widened.data(), row, rows.row(c.row + 1), widened.size(), c.weight);
        }
        hw::sdl::stream_fence();
        EXPECT_EQ(line, widened);
        int wrong = 0;
        for (int x = 0; x < 3 * columns; ++x) {
            const std::size_t at = static_cast<std::size_t>(c.row) * columns + static_cast<std::size_t>(x / 3);
            const std::uint32_t want = c.weight == 0 ? colours[screen[at]]
                                                     : hw::sdl::blend(colours[screen[at]], colours[screen[at + columns]], c.weight);
            if (line[static_cast<std::size_t>(x)] != want && wrong++ == 0) ADD_FAILURE() << "pixel " << x;
        }
        EXPECT_EQ(wrong, 0);
    }
    // Another width, or a line not on a 16-byte boundary, is left to the general way.
    EXPECT_FALSE(rows.stream_triple(line.data() + 1, 0, 0));
    rows.set_columns(hw::sdl::taps(columns, 4 * columns, false));
    alignas(16) std::array<std::uint32_t, 4 * columns> wider{};
    EXPECT_FALSE(rows.stream_triple(wider.data(), 0, 0));
}

}  // namespace
