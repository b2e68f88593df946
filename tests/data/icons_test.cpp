// The program's icons: the drawn square at each size, whole-number sizes pixel for pixel, the small
// one an average that keeps the picture, the files an icon theme expects and the Windows .ico.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include <png.h>
#include <unistd.h>

#include "built_assets.h"
#include "build_data/icons.h"
#include "build_data/preview_png.h"
#include "support/png_pixels.h"

namespace {

using namespace build_data;

const picture& icon() { return data_tests::real_build().icon; }

// Pixels are packed three bytes each, row after row without padding, so `width` must be that of
// the picture passed in, not of the one it is compared with. For width 48, the red of (2,1) is at
// (1 * 48 + 2) * 3 = 150. Coordinates are not checked against the picture.
std::uint8_t at(const std::vector<std::uint8_t>& rgb, int width, int x, int y, int k) {
    return rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
               static_cast<std::size_t>(k)];
}

// The icon at its drawn size is compared with the whole canvas, which is wider; the two lookups
// therefore take different widths for the same x and y.
TEST(icons, are_the_top_left_square_of_the_icon_canvas_drawn_in_detail) {
    const auto rgb = icon_rgb(icon(), icon_side);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(icon_side * icon_side * 3));
    const auto canvas = to_rgb(icon().pixels, icon().colours, 1, screen_height);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < icon_side; ++y)
        for (int x = 0; x < icon_side; ++x)
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(at(rgb, icon_side, x, y, k), at(canvas, screen_width, x, y, k)) << x << "," << y;
                // Packs the pixel into one number to count distinct colours. It runs once per
                // channel, but the set ignores the repeats.
                colours.insert(static_cast<std::uint32_t>(at(rgb, icon_side, x, y, 0) << 16 |
                                                          at(rgb, icon_side, x, y, 1) << 8 | at(rgb, icon_side, x, y, 2)));
            }
    EXPECT_GE(colours.size(), 40u) << "an icon of a few flat colours is not the drawn one";
}

TEST(icons, twice_the_square_repeats_each_pixel) {
    // Integer division maps each 2 x 2 block to one source pixel: columns 6 and 7 both come from
    // column 3. Smoothed scaling would fail at the first edge.
    const auto small = icon_rgb(icon(), icon_side), large = icon_rgb(icon(), 2 * icon_side);
    for (int y = 0; y < 2 * icon_side; ++y)
        for (int x = 0; x < 2 * icon_side; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(at(large, 2 * icon_side, x, y, k), at(small, icon_side, x / 2, y / 2, k)) << x << "," << y;
}

// Two conditions together stand for an average. Each value must lie between the lowest and highest
// it covers, and each channel's mean over the whole icon must be kept. The first alone would
// accept always taking the darkest covered pixel, the second alone a picture with its pixels moved
// about.
TEST(icons, the_smallest_averages_what_each_pixel_covers) {
    constexpr int size = 48;
    const auto square = icon_rgb(icon(), icon_side), rgb = icon_rgb(icon(), size);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(size * size * 3));
    double sum_square[3] = {}, sum_small[3] = {};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int k = 0; k < 3; ++k) {
                // Inside the range of the drawn pixels it covers (8/3 of them each way).
                const int x0 = x * icon_side / size, x1 = ((x + 1) * icon_side - 1) / size;
                // First and last covered pixel, partly covered ones included. With a side of 128,
                // index 1 covers 2.67 to 5.33: 128 / 48 = 2 and (256 - 1) / 48 = 5. The -1 keeps
                // out a pixel that is only touched at its edge: index 2 ends exactly at 8, and 383
                // / 48 gives 7.
                const int y0 = y * icon_side / size, y1 = ((y + 1) * icon_side - 1) / size;
                int low = 255, high = 0;
                for (int sy = y0; sy <= y1; ++sy)
                    for (int sx = x0; sx <= x1; ++sx) {
                        low = std::min<int>(low, at(square, icon_side, sx, sy, k));
                        high = std::max<int>(high, at(square, icon_side, sx, sy, k));
                    }
                const int v = at(rgb, size, x, y, k);
                ASSERT_GE(v, low) << x << "," << y;
                ASSERT_LE(v, high) << x << "," << y;
                sum_small[k] += v;
            }
    for (int y = 0; y < icon_side; ++y)
        for (int x = 0; x < icon_side; ++x)
            for (int k = 0; k < 3; ++k) sum_square[k] += at(square, icon_side, x, y, k);
    // The sums are divided by their own pixel counts, as the two pictures differ in size. Half a
    // level leaves room for rounding each pixel to a whole number.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sum_small[k] / (size * size), sum_square[k] / (icon_side * icon_side), 0.5) << "channel " << k;
}

TEST(icons, are_written_as_an_icon_theme_lays_them_out_each_holding_the_icon_at_its_size) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    const auto dir = std::filesystem::temp_directory_path() / ("tarvelox-icons-" + std::to_string(::getpid()));
    write_icons(icon(), dir.string());
    for (const int size : icon_sizes) {
        const auto path = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "tarvelox.png";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // 26 bytes reach just to the colour type at offset 25: 8 of signature, 8 of chunk length
        // and name, 4 each for width and height, then the bit depth.
        unsigned char head[26] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // Compared from the second byte, because a PNG signature starts with a byte that is not
        // text.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG") << path;
        // IHDR: width and height, big-endian, right after the chunk's length and name; then the bit
        // depth and the colour type.
        EXPECT_EQ(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19], size) << path;
        EXPECT_EQ(head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23], size) << path;
        // The drawn square's own sizes have its colours only, and go through a palette (the page's
        // download, the package); the averaged one has too many for one.
        if (size % icon_side == 0) {
            EXPECT_EQ(head[25], PNG_COLOR_TYPE_PALETTE) << path;
        }
        int width = 0, height = 0;
        const auto rgb = test_support::decoded_rgb(path, width, height);
        ASSERT_EQ(width, size) << path;
        ASSERT_EQ(height, size) << path;
        // Compared with == inside EXPECT_TRUE, so that a mismatch prints the path and not two
        // arrays of pixels.
        EXPECT_TRUE(rgb == icon_rgb(icon(), size)) << path << ": other pixels than the icon's";
    }
    std::filesystem::remove_all(dir);
}

TEST(icons, a_picture_of_more_than_256_colours_stays_rgb_and_one_of_fewer_keeps_each_pixel) {
    // 257 colours, then 256: RGB, then a palette, both exact.
    constexpr int side = 17;
    // Gives exactly `colours` different colours: the index stops at colours - 1 and the remaining
    // pixels repeat that last one, so 17 x 17 = 289 pixels are enough for 257. Red and blue wrap
    // at 256, but green does not: index 0 is (0,255,0) and index 256 is (0,127,0).
    const auto picture = [&](int colours) {
        std::vector<std::uint8_t> rgb;
        for (int i = 0; i < side * side; ++i) {
            const int c = std::min(i, colours - 1);
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c / 2),
                                   static_cast<std::uint8_t>(c * 7)});
        }
        return rgb;
    };
    const std::vector<std::uint8_t> many = picture(257), fewer = picture(256);
    const auto dir = std::filesystem::temp_directory_path() / ("tarvelox-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& [name, rgb, type] : {std::tuple{"many.png", many, PNG_COLOR_TYPE_RGB},
                                          std::tuple{"fewer.png", fewer, PNG_COLOR_TYPE_PALETTE}}) {
        const auto bytes = smallest_png_bytes(side, side, rgb);
        // Makes the read of byte 25, the colour type, valid; hence an assertion that ends the
        // test.
        ASSERT_GT(bytes.size(), 25u);
        EXPECT_EQ(bytes[25], type) << name;
        write_file((dir / name).string(), bytes);
        int width = 0, height = 0;
        EXPECT_TRUE(test_support::decoded_rgb(dir / name, width, height) == rgb) << name;
        EXPECT_EQ(width, side);
    }
    std::filesystem::remove_all(dir);
}

TEST(icons, the_windows_icon_holds_each_size_as_the_png_of_that_size) {
    const auto path = std::filesystem::temp_directory_path() / ("tarvelox-" + std::to_string(::getpid()) + ".ico");
    write_windows_icon(icon(), path.string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The contents are in memory by now, so the file can go before an assertion might end the test
    // early.
    std::filesystem::remove(path);
    // Numbers in an .ico are little-endian. at() throws past the end, so a file cut short fails
    // the test instead of being read out of bounds.
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(file.at(at) | file.at(at + 1) << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(u16(0), 0u);
    EXPECT_EQ(u16(2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(u16(4), windows_icon_sizes.size());
    // Where the first image must begin: after the 6-byte header and 16 bytes of directory per
    // image. From then on it holds the end of the image last read.
    std::size_t end = 6 + 16 * windows_icon_sizes.size();
    for (std::size_t i = 0; i < windows_icon_sizes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int size = windows_icon_sizes[i];
        // Width and height are a byte each, 0 standing for 256.
        EXPECT_EQ(file.at(entry) == 0 ? 256 : file.at(entry), size);
        EXPECT_EQ(file.at(entry + 1) == 0 ? 256 : file.at(entry + 1), size);
        EXPECT_EQ(u16(entry + 6), 32u) << "bits per pixel";
        const std::size_t bytes = u32(entry + 8), offset = u32(entry + 12);
        // The images follow the directory one after another, to the end of the file.
        ASSERT_EQ(offset, end) << size;
        end = offset + bytes;
        // Has to hold before the image is copied out, as the iterators below would otherwise run
        // past the file.
        ASSERT_LE(end, file.size()) << size;
        const std::vector<std::uint8_t> image(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                              file.begin() + static_cast<std::ptrdiff_t>(end));
        EXPECT_EQ(image, png_bytes(size, size, icon_rgb(icon(), size))) << "the " << size << " image";
    }
    // Nothing may follow the last image, so directory and images account for every byte of the
    // file.
    EXPECT_EQ(end, file.size());
}

}  // namespace
