/*
 * Keeps a grid of bytes with a cursor and turns it into pixels on request. write() takes the bytes
 * one at a time and leaves each step down to next_row(); draw() reads the grid back through cell()
 * and looks every glyph up afresh. Between bytes the cursor is always inside the grid, so the next
 * byte can be stored without a check.
 */
#include "common/picture/text_screen.h"

#include <algorithm>
#include <cstddef>

namespace hosts::picture {

text_screen::cells text_screen::blank() {
    cells screen;
    for (auto& row : screen) row.fill(' ');
    return screen;
}

void text_screen::clear() {
    cells_ = blank();
    row_ = column_ = 0;
}

void text_screen::next_row() {
    if (row_ + 1 < rows) {
        ++row_;
        return;
    }
    // On the last row the cursor stays and the rows move: the old top row comes round to the end
    // and is blanked.
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
}

void text_screen::write(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\n': next_row(); break;
            case '\r': column_ = 0; break;
            case '\b': if (column_ > 0) --column_; break;
            case '\a': break;
            case '\t':
                // Column 5 goes to 8; columns 72 to 79 give 80, which is past the row and wraps.
                // The cells passed over keep their bytes.
                column_ = (column_ / 8 + 1) * 8;
                if (column_ >= columns) {
                    column_ = 0;
                    next_row();
                }
                break;
            default:
                cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = byte;
                // The wrap comes with the 80th byte, not the 81st, so a CR LF after a full row
                // leaves an empty row.
                if (++column_ == columns) {
                    column_ = 0;
                    next_row();
                }
        }
    }
}

unsigned char text_screen::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void text_screen::draw(std::uint32_t* pixels) const {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const glyph_rows glyph = text_glyph(cell(r, c));
            // The cell's top left pixel: row 1, column 2 starts at 1 * 16 * 640 + 2 * 8 = 10256.
            std::uint32_t* at = pixels + static_cast<std::size_t>(r * text_cell_height) * width +
                                static_cast<std::size_t>(c * text_cell_width);
            for (int y = 0; y < text_cell_height; ++y, at += width)
                for (int x = 0; x < text_cell_width; ++x)
                    at[x] = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0 ? ink : paper;
        }
    }
}

}  // namespace hosts::picture
