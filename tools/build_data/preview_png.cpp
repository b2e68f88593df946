// PNG writing through libpng, and the conversions of pictures and palettes into RGB.
#include "preview_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "build_error.h"

namespace build_data {

namespace {

std::uint8_t expand(std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); }

}  // namespace

void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::vector<std::uint8_t> bytes = png_bytes(width, height, rgb);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) throw build_error(path + ": cannot write");
}

std::vector<std::uint8_t> png_bytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw build_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<std::uint8_t> to_rgb(const image& img, const palette& pal, int scale, int rows) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(screen_width * scale * rows * scale * 3));
    for (int y = 0; y < rows * scale; ++y)
        for (int x = 0; x < screen_width * scale; ++x) {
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
            const auto& k = pal.c[static_cast<std::size_t>((y / cell) * 16 + x / cell)];
            out.push_back(border ? 40 : expand(k.r));
            out.push_back(border ? 40 : expand(k.g));
            out.push_back(border ? 40 : expand(k.b));
        }
    return out;
}

}  // namespace build_data
