// PNG files, one writer for every program: F12's picture, the capture tool's frames and contact
// sheet, the data file builder's previews and icons.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hosts::png {

// 8-bit pixels, rows top to bottom and no gap between them.
struct picture {
    int width = 0;
    int height = 0;
    // One index a pixel into colour_map, or with no colour map three bytes a pixel, R, G, B.
    std::span<const std::uint8_t> pixels;
    // RGB triples, 1 to 256 of them; empty when the pixels are RGB.
    std::span<const std::uint8_t> colour_map;
};

// How the file is packed.
enum class packing {
    // libpng's simplified writer: the colours marked sRGB, zlib's default level, and an indexed
    // picture of few colours packed into 1, 2 or 4 bits a pixel. F12's picture and the captured
    // frames are made so, and the reference captures are hashed from these bytes.
    marked,
    // No colour-space chunk and 8 bits a pixel at zlib's default level: the builder's previews and
    // the Windows icon's images.
    plain,
    // As plain, at zlib's tightest level: the installed icons, fetched by every desktop.
    tightest,
};

// An RGB picture's colours in the order they first appear, and its pixels as indexes into them;
// nothing when it has more than 256 colours.
struct indexed {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> colour_map;
};
std::optional<indexed> index_colours(std::span<const std::uint8_t> rgb);

// The file's bytes; empty, with the reason in `error`, when libpng refuses.
std::vector<std::uint8_t> encode(const picture& p, packing how, std::string& error);

// Writes the file to an open stream (flushed, not closed): false, with the reason, when it cannot.
bool write(std::FILE* file, const picture& p, packing how, std::string& error);
// Writes the file at `path`, replacing what is there; a file left half written is removed.
bool write(const std::string& path, const picture& p, packing how, std::string& error);

}  // namespace hosts::png
