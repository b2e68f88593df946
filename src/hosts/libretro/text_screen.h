// Mode 3 as the core shows it: the page's text screen, 80 columns and 25 lines of light grey on
// black, drawn as a picture of 640 x 400 (at 320 x 200 eighty columns would be four pixels a
// character). A terminal's rules: LF starts a new line, CR goes back to its start, a full line
// wraps, and the screen scrolls when the last line is full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hosts::libretro {

class text_screen {
public:
    static constexpr int columns = 80;
    static constexpr int lines = 25;
    static constexpr int width = 640;
    static constexpr int height = 400;

    void clear();
    void write(std::string_view text);
    // The screen as XRGB8888, `width` x `height`.
    void draw(std::uint32_t* pixels) const;

private:
    void new_line();

    std::array<std::array<char, columns>, lines> text_ = blank();
    int line_ = 0;
    int column_ = 0;

    static std::array<std::array<char, columns>, lines> blank();
};

}  // namespace hosts::libretro
