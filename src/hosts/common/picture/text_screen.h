// Text mode's screen as a host shows it: 80x25 cells of light grey on black (the attribute DOS
// prints with) in the text face, 640x400 pixels, the VGA text screen's own size. What is written
// to it is laid out as DOS's console device writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/picture/text_face.h"

namespace hosts::picture {

class text_screen {
public:
    static constexpr int columns = 80, rows = 25;
    static constexpr int width = columns * text_cell_width, height = rows * text_cell_height;
    // The ink and the paper, 0x00RRGGBB.
    static constexpr std::uint32_t ink = 0xAAAAAA, paper = 0x000000;

    // As a switch to text mode leaves it: blank, the cursor top left.
    void clear();
    // LF goes a row down in the same column, CR back to the row's start, BS a column back, TAB on
    // to the next multiple of 8, BEL nowhere; every other byte is put at the cursor. A full row
    // wraps to the next, and a row past the last scrolls the screen up by one.
    void write(std::string_view bytes);
    // The byte in a cell; ' ' where nothing was written.
    unsigned char cell(int row, int column) const;
    // The screen as `width` x `height` pixels, 0x00RRGGBB (libretro's XRGB8888), rows top first.
    void draw(std::uint32_t* pixels) const;

private:
    using cells = std::array<std::array<unsigned char, columns>, rows>;
    static cells blank();
    void next_row();

    cells cells_ = blank();
    int row_ = 0, column_ = 0;
};

}  // namespace hosts::picture
