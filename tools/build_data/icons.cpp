#include "build_data/icons.h"

#include <algorithm>
#include <filesystem>

#include "build_data/preview_png.h"

namespace build_data {

std::vector<std::uint8_t> icon_rgb(const picture& icon, int size) {
    const std::vector<std::uint8_t> square = to_rgb(icon.pixels, icon.colours, 1, icon_side);
    const auto at = [&](int x, int y, int k) {
        return static_cast<double>(square[(static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)) * 3 +
                             static_cast<std::size_t>(k)]);
    };
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size * size * 3));
    // Each output pixel covers [x0, x1) of the drawn square; a drawn pixel counts by the part it lies in.
    const double step = static_cast<double>(icon_side) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int sy = static_cast<int>(y0); sy < y1 && sy < icon_side; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < x1 && sx < icon_side; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    for (int k = 0; k < 3; ++k) sum[k] += w * at(sx, sy, k);
                    weight += w;
                }
            }
            for (double s : sum) out.push_back(static_cast<std::uint8_t>(s / weight + 0.5));
        }
    return out;
}

void write_icons(const picture& icon, const std::string& dir) {
    for (const int size : icon_sizes) {
        const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        // Whole multiples of the drawn square have its colours only: a palette image, a third the bytes.
        write_file(folder + "/tarvelox.png", smallest_png_bytes(size, size, icon_rgb(icon, size)));
    }
}

void write_windows_icon(const picture& icon, const std::string& path) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const int size : windows_icon_sizes) images.push_back(png_bytes(size, size, icon_rgb(icon, size)));
    // ICONDIR, then one ICONDIRENTRY per image, then the images; little-endian throughout.
    std::vector<std::uint8_t> file;
    auto put16 = [&](std::size_t v) {
        for (int i = 0; i < 2; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put32 = [&](std::size_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put16(0);
    put16(1);  // an icon, not a cursor
    put16(images.size());
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = windows_icon_sizes[i];
        file.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));  // 0 stands for 256
        file.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(1);   // colour planes
        put16(32);  // bits per pixel, as Windows reads it
        put32(images[i].size());
        put32(offset);
        offset += images[i].size();
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
    write_file(path, file);
}

}  // namespace build_data
