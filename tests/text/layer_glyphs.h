// Reads back what a page left in the text layer when it was drawn with the solid fixture sheet:
// each glyph is one connected rectangle whose value names the glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "text_machine.h"

namespace text_test {

struct glyph_box {
    std::size_t x = 0, y = 0;  // top-left corner
    std::size_t w = 0, h = 0;  // bounding box
    std::size_t pixels = 0;
    std::uint8_t value = 0;
    bool uniform = true;
    std::uint8_t character() const { return layout::page_character_set[value - 1]; }
    bool solid() const { return uniform && pixels == w * h; }
};

// The 4-connected regions of non-zero pixels of the picture, in reading order (top row first,
// then left to right).
inline std::vector<glyph_box> find_glyphs(const image& layer) {
    std::vector<glyph_box> boxes;
    std::vector<bool> seen(picture, false);
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < picture; ++start) {
        if (layer[start] == 0 || seen[start]) continue;
        glyph_box box{.x = start % width, .y = start / width, .value = layer[start]};
        std::size_t right = box.x, bottom = box.y;
        stack.push_back(start);
        seen[start] = true;
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const std::size_t x = at % width, y = at / width;
            ++box.pixels;
            box.uniform = box.uniform && layer[at] == box.value;
            box.x = std::min(box.x, x);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            const auto visit = [&](std::size_t next) {
                if (layer[next] != 0 && !seen[next]) {
                    seen[next] = true;
                    stack.push_back(next);
                }
            };
            if (x > 0) visit(at - 1);
            if (x + 1 < width) visit(at + 1);
            if (y > 0) visit(at - width);
            if (y + 1 < picture / width) visit(at + width);
        }
        box.w = right - box.x + 1;
        box.h = bottom - box.y + 1;
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace text_test
