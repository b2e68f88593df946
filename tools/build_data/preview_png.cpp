// PNG files through the programs' one writer, and the conversions of pictures and palettes into RGB.
#include "build_data/preview_png.h"

#include <cstdio>
#include <memory>
#include <span>

#include "build_data/build_error.h"
#include "common/png_writer.h"

namespace build_data {

namespace {

// Colour data goes from 6-bit palette entries to 8-bit RGB rows, and from there to PNG bytes in
// memory or on disk. to_rgb and palette_swatch make the rows, the two byte functions pass them to
// the shared encoder, and write_file stores the result; encoding and write failures surface as
// build_error. Components must be 0..63 for the widening to work: 63 becomes 255 and 32 becomes
// 130.
std::uint8_t expand(std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); }

}  // namespace

void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    write_file(path, png_bytes(width, height, rgb));
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The handle closes the file when the function returns or throws; fclose is not called if the
    // open failed.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) throw build_error(path + ": cannot write");
}

namespace {

std::vector<std::uint8_t> encoded(const hosts::png::picture& picture, hosts::png::packing how) {
    std::string error;
    auto bytes = hosts::png::encode(picture, how, error);
    // The encoder reports failure through an empty result, with the reason in error.
    if (bytes.empty()) throw build_error("PNG encoding failed: " + error);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    return encoded({width, height, rgb, {}}, hosts::png::packing::plain);
}

std::vector<std::uint8_t> smallest_png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The caller must supply at least width * height * 3 bytes, since first() may not take more
    // than the span holds.
    const auto indexed = hosts::png::index_colours(std::span(rgb).first(pixels * 3));
    if (!indexed) return encoded({width, height, rgb, {}}, hosts::png::packing::tightest);
    return encoded({width, height, indexed->pixels, indexed->colour_map}, hosts::png::packing::tightest);
}

std::vector<std::uint8_t> to_rgb(const image& img, const palette& pal, int scale, int rows) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(screen_width * scale * rows * scale * 3));
    for (int y = 0; y < rows * scale; ++y)
        for (int x = 0; x < screen_width * scale; ++x) {
            // Integer division repeats each source pixel scale times both ways.
            const auto& k = pal.c[img.at(x / scale, y / scale)];
            out.push_back(expand(k.r));
            out.push_back(expand(k.g));
            out.push_back(expand(k.b));
        }
    return out;
}

std::vector<std::uint8_t> palette_swatch(const palette& pal, int cell, int& width, int& height) {
    width = 16 * cell;
    height = 5 * cell;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool border = x % cell == 0 || y % cell == 0;
            // Sixteen colours per row: with cell 10, pixel (25,12) is in row 1, column 2, so
            // colour 18.
            const auto& k = pal.c[static_cast<std::size_t>((y / cell) * 16 + x / cell)];
            out.push_back(border ? 40 : expand(k.r));
            out.push_back(border ? 40 : expand(k.g));
            out.push_back(border ? 40 : expand(k.b));
        }
    return out;
}

}  // namespace build_data
