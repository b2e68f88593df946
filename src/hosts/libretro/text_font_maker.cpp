// Draws the text screen's glyphs at build time: the printable ASCII characters of the page's text
// screen font (DejaVu Sans Mono) in cells of 8 x 16 pixels, the page's proportions (an advance of
// 0.6 em, lines 1.2 em apart) at the size where 80 columns and 25 lines fill 640 x 400. The core
// carries the coverage it writes, so a frontend needs no font of its own.
//
//   tarvelox-text-font-maker FONT.ttf OUT.h
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int first = 32;
constexpr int last = 126;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUT.h\n", argv[0]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot read the font %s\n", argv[0], argv[1]);
        return 1;
    }
    // Lines 1.2 em apart in a 16-pixel cell: an em of 13.33 pixels, in 26.6 fixed point at 72 dpi.
    const double em = cell_height / 1.2;
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    // As a browser lays a line out: the ascent and descent centred in the line's height.
    const double ascent = face->ascender * em / face->units_per_EM;
    const double descent = -face->descender * em / face->units_per_EM;
    const int baseline = static_cast<int>(std::lround((cell_height - ascent - descent) / 2 + ascent));

    std::vector<unsigned char> cells((last - first + 1) * cell_width * cell_height, 0);
    for (int c = first; c <= last; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            std::fprintf(stderr, "%s: the font has no glyph for '%c'\n", argv[0], c);
            return 1;
        }
        const FT_Bitmap& b = face->glyph->bitmap;
        unsigned char* cell = &cells[static_cast<std::size_t>(c - first) * cell_width * cell_height];
        for (unsigned row = 0; row < b.rows; ++row) {
            const int y = baseline - face->glyph->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= cell_height) continue;
            for (unsigned column = 0; column < b.width; ++column) {
                const int x = face->glyph->bitmap_left + static_cast<int>(column);
                if (x < 0 || x >= cell_width) continue;
                cell[y * cell_width + x] = b.buffer[static_cast<int>(row) * b.pitch + static_cast<int>(column)];
            }
        }
    }

    std::ofstream out(argv[2]);
    out << "// Made by the build (text_font_maker.cpp) from " << face->family_name << ".\n#pragma once\n\n"
        << "#include <cstdint>\n\nnamespace hosts::libretro::text_font {\n\n"
        << "inline constexpr int cell_width = " << cell_width << ";\ninline constexpr int cell_height = " << cell_height
        << ";\ninline constexpr int first = " << first << ";\ninline constexpr int last = " << last << ";\n\n"
        << "// Each character's coverage, 0 to 255, row by row.\ninline constexpr std::uint8_t cells[" << last - first + 1
        << "][" << cell_width * cell_height << "] = {\n";
    for (int c = first; c <= last; ++c) {
        out << "    {";
        for (int i = 0; i < cell_width * cell_height; ++i)
            out << (i ? "," : "") << static_cast<int>(cells[static_cast<std::size_t>(c - first) * cell_width * cell_height + static_cast<std::size_t>(i)]);
        out << "},\n";
    }
    out << "};\n\n}  // namespace hosts::libretro::text_font\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return out ? 0 : 1;
}
