// The typewriter's steps and the secret font's blitter on small scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/typewriter.h"
#include "text_machine.h"

namespace {

using text::typewriter;
using text_test::text_machine;
using text_test::width;

// Steps the typewriter through short scripts and compares the screen with the font sheet pixel by
// pixel. The fixture loads a patterned sheet and paints the screen 77, so that drawn and untouched
// areas can be told apart. A test hands its bytes to use, moves the pen if it needs another start,
// and calls type_secret_char once for each byte to be typed; pen, position and the finished flag
// carry over between calls.
struct typewriter_steps : text_machine {
    std::vector<std::uint8_t> script;

    void SetUp() override {
        text_machine::SetUp();
        // Ink everywhere and different from its neighbours; 22 would be transparent, so never 22.
        for (std::size_t i = 0; i < text_test::picture; ++i) {
            // Values run from 1 to 251. One column right adds 13 and one row down adds 7, modulo
            // 251, so neighbours differ. Row 3, column 0 gives 1 + 21 = 22 and becomes 23.
            const auto v = static_cast<std::uint8_t>(1 + (i / width * 7 + i % width * 13) % 251);
            sheet[i] = v == 22 ? 23 : v;
        }
        std::fill(hw::vga.screen.begin(), hw::vga.screen.end(), 77);
        typewriter.pen_x = 80;
        typewriter.pen_y = 0;
    }
    // Only the script changes here; position and pen stay as they are, so call it before the first
    // step. The member keeps the bytes alive for the length of the test.
    void use(std::vector<std::uint8_t> bytes) {
        script = std::move(bytes);
        typewriter.script = script;
    }
    // Holds only right after the cell was drawn, as the next one paints over its ninth column, and
    // only for cells without 22, whose pixels do not reach the screen.
    bool cell_shows(std::size_t x, std::size_t y, std::size_t left, std::size_t top, std::size_t columns = 9) {
        for (std::size_t r = 0; r < 10; ++r)
            for (std::size_t c = 0; c < columns; ++c)
                if (screen_at(x + c, y + r) != sheet[(top + r) * width + left + c]) return false;
        return true;
    }
};

TEST_F(typewriter_steps, the_opening_zero_byte_draws_cell_47_at_80_0) {
    text::type_secret_char();  // the built-in script
    EXPECT_TRUE(cell_shows(80, 0, 231, 96));
    EXPECT_EQ(typewriter.pen_x, 88);
    EXPECT_EQ(typewriter.position, 1);
    for (std::size_t i = 0; i < hw::segment_bytes; ++i) {
        const bool in_cell = i < text_test::picture && i % width >= 80 && i % width < 89 && i / width < 10;
        if (!in_cell) {
            ASSERT_EQ(hw::vga.screen[i], 77) << "drawn outside the cell at offset " << i;
        }
    }
}

TEST_F(typewriter_steps, each_byte_is_one_step_and_a_new_line_is_a_step_of_its_own) {
    use({'A', 1, 'Y', '+', 'a', 4});
    // Starts away from 80, so that the new line shows the pen returning to 80 and not to where
    // this line began.
    typewriter.pen_x = 120;
    typewriter.pen_y = 30;
    struct step {
        std::uint16_t x, y;  // pen after the step
        std::size_t left, top;
        bool draws;
    };
    const step steps[] = {
        {128, 30, 11, 79, true},   // A: first band
        {80, 40, 0, 0, false},     // new line: nothing drawn
        {88, 40, 251, 79, true},   // Y: last cell of the first band
        {96, 40, 211, 96, true},   // +: second band
        {104, 40, 0, 0, false},    // outside the set: a blank cell, the pen still moves
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const std::uint16_t x = typewriter.pen_x, y = typewriter.pen_y;
        const auto generation = hw::vga.screen_generation;
        text::type_secret_char();
        EXPECT_EQ(typewriter.position, i + 1) << "step " << i;
        EXPECT_EQ(typewriter.pen_x, steps[i].x) << "step " << i;
        EXPECT_EQ(typewriter.pen_y, steps[i].y) << "step " << i;
        if (steps[i].draws) {
            EXPECT_TRUE(cell_shows(x, y, steps[i].left, steps[i].top)) << "step " << i;
        } else {
            EXPECT_EQ(hw::vga.screen_generation, generation) << "step " << i << " drew";
        }
    }
}

TEST_F(typewriter_steps, after_code_4_nothing_changes_any_more) {
    use({'A', 4, 'B', 'C'});
    text::type_secret_char();
    text::type_secret_char();
    EXPECT_EQ(typewriter.finished, 1);
    EXPECT_EQ(typewriter.position, 2);
    EXPECT_EQ(typewriter.pen_x, 96) << "the end code moves the pen like any byte";
    const auto screen = hw::vga.screen;
    // Position stays at 2, so B is not typed in any of these extra calls.
    for (int i = 0; i < 5; ++i) text::type_secret_char();
    EXPECT_TRUE(hw::vga.screen == screen);
    EXPECT_EQ(typewriter.position, 2);
    EXPECT_EQ(typewriter.pen_x, 96);
    EXPECT_EQ(typewriter.pen_y, 0);
}

TEST_F(typewriter_steps, only_22_is_transparent_and_the_later_cell_wins_the_shared_column) {
    // A's cell: 22, 0 and 5 in turn; B's cell solid 9.
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t c = 0; c < 9; ++c) {
            const std::uint8_t pattern[] = {22, 0, 5};
            sheet[(79 + r) * width + 11 + c] = pattern[(r + c) % 3];
            sheet[(79 + r) * width + 21 + c] = 9;
        }
    use({'A', 'B', 4});
    text::type_secret_char();
    text::type_secret_char();
    for (std::size_t r = 0; r < 10; ++r) {
        // Column 8 is left out because it is x 88, B's first column. In row 0, A had put 5 there
        // (8 % 3 = 2) before B painted 9.
        for (std::size_t c = 0; c < 8; ++c) {
            const int expected[] = {77, 0, 5};
            EXPECT_EQ(screen_at(80 + c, r), expected[(r + c) % 3]) << "A, row " << r << " column " << c;
        }
        for (std::size_t c = 0; c < 9; ++c) EXPECT_EQ(screen_at(88 + c, r), 9) << "B, row " << r << " column " << c;
        EXPECT_EQ(screen_at(97, r), 77) << "B is 9 columns wide";
    }
}

}  // namespace
