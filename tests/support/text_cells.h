// Text mode's screen read back as characters: each 8x16 cell taken for the glyph of the text face
// it is nearest to, dot for dot, so a picture that went through a lossy video still reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/picture/text_face.h"
#include "common/picture/text_screen.h"

namespace test_support {

// `ink(x, y)` tells whether the dot at text screen pixel (x, y) is lit. Each row comes back without
// its trailing blanks; a cell nearer no glyph than to blank reads as a space.
inline std::vector<std::string> read_text_cells(const std::function<bool(int x, int y)>& ink) {
    using hosts::picture::text_cell_height, hosts::picture::text_cell_width, hosts::picture::text_screen;
    std::vector<std::string> rows;
    for (int r = 0; r < text_screen::rows; ++r) {
        std::string row;
        for (int c = 0; c < text_screen::columns; ++c) {
            char best = ' ';
            int closest = -1;
            for (int code = ' '; code <= '~'; ++code) {
                const hosts::picture::glyph_rows glyph = hosts::picture::text_glyph(static_cast<unsigned char>(code));
                int distance = 0;
                for (int y = 0; y < text_cell_height; ++y)
                    for (int x = 0; x < text_cell_width; ++x)
                        distance += ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1) !=
                                    (ink(c * text_cell_width + x, r * text_cell_height + y) ? 1 : 0);
                if (closest < 0 || distance < closest) {
                    closest = distance;
                    best = static_cast<char>(code);
                }
            }
            row += best;
        }
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// The rows a screen should read as: `lines` from the top, the rest blank.
inline std::vector<std::string> text_rows_of(std::vector<std::string> lines) {
    lines.resize(hosts::picture::text_screen::rows);
    return lines;
}

}  // namespace test_support
