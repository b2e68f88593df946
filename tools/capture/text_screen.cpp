// DOS's console device moves the cursor for LF (a row down, same column), CR (to column 0), BS and
// TAB (to the next multiple of 8), rings for BEL and prints every other byte at the cursor; a line
// past the last row scrolls the screen up by one.
#include "capture/text_screen.h"

#include <array>

namespace capture {

namespace {

constexpr std::uint32_t light_grey = 0xAAAAAA, black = 0x000000;

using cells = std::array<std::array<unsigned char, text_columns>, text_rows>;

void scroll_up(cells& screen) {
    for (int r = 1; r < text_rows; ++r) screen[r - 1] = screen[r];
    screen[text_rows - 1].fill(' ');
}

}  // namespace

std::vector<std::uint32_t> text_screen(std::string_view console) {
    cells screen;
    for (auto& row : screen) row.fill(' ');
    int row = 0, column = 0;
    const auto next_row = [&] {
        if (++row == text_rows) {
            scroll_up(screen);
            row = text_rows - 1;
        }
    };
    for (const char c : console) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\n': next_row(); break;
            case '\r': column = 0; break;
            case '\b': if (column > 0) --column; break;
            case '\a': break;
            case '\t':
                column = (column / 8 + 1) * 8;
                if (column >= text_columns) {
                    column = 0;
                    next_row();
                }
                break;
            default:
                screen[row][column] = byte;
                if (++column == text_columns) {
                    column = 0;
                    next_row();
                }
        }
    }

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(text_screen_width) * text_screen_height, black);
    for (int r = 0; r < text_rows; ++r) {
        for (int col = 0; col < text_columns; ++col) {
            const glyph_rows glyph = text_glyph(screen[r][col]);
            for (int y = 0; y < text_cell_height; ++y) {
                std::uint32_t* out = pixels.data() + static_cast<std::size_t>(r * text_cell_height + y) * text_screen_width +
                                     col * text_cell_width;
                for (int x = 0; x < text_cell_width; ++x)
                    if ((glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0) out[x] = light_grey;
            }
        }
    }
    return pixels;
}

}  // namespace capture
