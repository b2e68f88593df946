// PNG writing through libpng, and the conversions of pictures and palettes into RGB.
#include "preview_png.h"

#include <png.h>

#include <cstdio>
#include <map>
#include <memory>

#include "build_error.h"

namespace build_data {

namespace {

// Turns pictures and palettes into 8-bit RGB rows and RGB rows into PNG bytes, which are built in
// memory and written to disk separately. Both PNG functions go through one encoder and differ in
// colour type and compression level. This helper widens a 6-bit component by repeating its top
// bits in the low ones, so 0 stays 0, 32 becomes 130 and 63 becomes 255; it expects values of at
// most 63.
std::uint8_t expand(std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); }

}  // namespace

void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    write_file(path, png_bytes(width, height, rgb));
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The deleter closes the file on both the normal and the throwing path; it is not run when
    // fopen returned null.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) throw build_error(path + ": cannot write");
}

namespace {

// One PNG file's bytes: rows of `row_bytes` each, of the colour type given, with `plte` (RGB triples)
// for a palette image.
std::vector<std::uint8_t> encode(int width, int height, int colour_type, const std::uint8_t* rows, std::size_t row_bytes,
                                 const std::vector<png_color>& plte, int level) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero. Both that
    // case and a failed allocation release the structs here before the exception leaves.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw build_error("PNG encoding failed");
    }
    // libpng hands over its output piece by piece; the pointer to bytes comes back through
    // png_get_io_ptr, so the vector must outlive the writing.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    // A negative level leaves the library's default compression in place.
    if (level >= 0) png_set_compression_level(png, level);
    // libpng needs this order: header, then palette, then png_write_info, then exactly height
    // rows, then the end.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    return encode(width, height, PNG_COLOR_TYPE_RGB, rgb.data(), static_cast<std::size_t>(width) * 3, {}, -1);
}

std::vector<std::uint8_t> smallest_png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::map<std::uint32_t, std::uint8_t> index;
    std::vector<png_color> plte;
    std::vector<std::uint8_t> indices;
    indices.reserve(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const png_color c{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
        // The colour packed into 24 bits is the key. A new colour gets the next free index, a
        // known one keeps the index it has.
        const auto [at, added] = index.try_emplace(static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue),
                                                   static_cast<std::uint8_t>(plte.size()));
        if (added) {
            // The 257th colour does not fit an 8-bit index, so the work so far is dropped and the
            // picture goes out as RGB. This must come before the index is used, because the cast
            // above has turned 256 into 0.
            if (plte.size() == 256)
                return encode(width, height, PNG_COLOR_TYPE_RGB, rgb.data(), static_cast<std::size_t>(width) * 3, {}, 9);
            plte.push_back(c);
        }
        indices.push_back(at->second);
    }
    return encode(width, height, PNG_COLOR_TYPE_PALETTE, indices.data(), static_cast<std::size_t>(width), plte, 9);
}

std::vector<std::uint8_t> to_rgb(const image& img, const palette& pal, int scale, int rows) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(screen_width * scale * rows * scale * 3));
    for (int y = 0; y < rows * scale; ++y)
        for (int x = 0; x < screen_width * scale; ++x) {
            // Integer division repeats each pixel scale times in both directions. rows counts
            // picture rows from the top, so 100 rows at scale 2 give 200 output rows.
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
            // Only the top row and left column of each cell are grey, so neighbouring swatches
            // share one line.
            bool border = x % cell == 0 || y % cell == 0;
            // With cell 10, the pixel at x = 25, y = 13 lies in column 2 of row 1 and shows colour
            // 1 * 16 + 2 = 18.
            const auto& k = pal.c[static_cast<std::size_t>((y / cell) * 16 + x / cell)];
            out.push_back(border ? 40 : expand(k.r));
            out.push_back(border ? 40 : expand(k.g));
            out.push_back(border ? 40 : expand(k.b));
        }
    return out;
}

}  // namespace build_data
