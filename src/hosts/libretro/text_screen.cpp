/*
 * Keeps a grid of characters and a cursor, and paints the grid as pixels on request. write fills
 * cells and leaves row changes to new_line; draw rebuilds the whole picture from the grid and the
 * font's coverage, so nothing drawn earlier shows through.
 */
#include "libretro/text_screen.h"

#include <algorithm>

#include "libretro/text_font.h"

namespace hosts::libretro {

namespace {

// The page's text colour, #aaa.
constexpr std::uint32_t ink = 0xaa;

// draw steps from cell to cell without checking bounds; these equalities keep it inside the
// picture.
static_assert(text_screen::width == text_screen::columns * text_font::cell_width);
static_assert(text_screen::height == text_screen::lines * text_font::cell_height);

}  // namespace

std::array<std::array<char, text_screen::columns>, text_screen::lines> text_screen::blank() {
    std::array<std::array<char, columns>, lines> text;
    for (auto& row : text) row.fill(' ');
    return text;
}

void text_screen::clear() {
    text_ = blank();
    line_ = column_ = 0;
}

void text_screen::new_line() {
    column_ = 0;
    if (line_ + 1 < lines) {
        ++line_;
        return;
    }
    // The oldest row moves to the bottom and is blanked, while line_ stays on the last row.
    std::rotate(text_.begin(), text_.begin() + 1, text_.end());
    text_.back().fill(' ');
}

void text_screen::write(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            new_line();
        } else if (c == '\r') {
            column_ = 0;
        } else {
            // Wrapping waits for the 81st character, so a line of exactly 80 followed by CR LF
            // leaves no empty row.
            if (column_ == columns) new_line();
            text_[static_cast<std::size_t>(line_)][static_cast<std::size_t>(column_++)] = c;
        }
    }
}

void text_screen::draw(std::uint32_t* pixels) const {
    std::fill_n(pixels, std::size_t{width} * height, 0u);
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < columns; ++c) {
            const auto ch = static_cast<unsigned char>(text_[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)]);
            if (ch <= text_font::first || ch > text_font::last) continue;
            const std::uint8_t* cell = text_font::cells[ch - text_font::first];
            std::uint32_t* at = pixels + std::size_t{width} * static_cast<std::size_t>(l * text_font::cell_height) +
                                static_cast<std::size_t>(c * text_font::cell_width);
            for (int y = 0; y < text_font::cell_height; ++y, at += width) {
                for (int x = 0; x < text_font::cell_width; ++x) {
                    // Adding 127 rounds to nearest: coverage 255 gives 170, and 128 gives 21887 /
                    // 255 = 85.
                    const std::uint32_t grey = (ink * cell[y * text_font::cell_width + x] + 127) / 255;
                    at[x] = grey << 16 | grey << 8 | grey;
                }
            }
        }
    }
}

}  // namespace hosts::libretro
