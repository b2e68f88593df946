// The programs' one PNG writer: each packing read back gives the picture's pixels and carries the
// chunks it promises; the colour indexer keeps first appearances; a file that cannot be written is
// refused with the reason.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/png_writer.h"

namespace {

using hosts::png::packing;

// The chunk types in file order, and IHDR's bit depth.
struct layout_of_file {
    std::vector<std::string> chunks;
    int bit_depth = 0;
};

// Walks the file by its length fields. Starting at 8 steps over the PNG signature; each chunk is
// then a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC. The loop condition
// keeps the length and type inside the buffer, so a trailing fragment shorter than 8 bytes ends
// the walk.
layout_of_file chunks_of(const std::vector<std::uint8_t>& file) {
    layout_of_file out;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        out.chunks.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // IHDR's data starts at `at + 8` with four bytes each of width and height, which puts the
        // bit depth at `at + 16`.
        if (out.chunks.back() == "IHDR") out.bit_depth = file[at + 16];
        // The 12 is the length, type and CRC, which the length field does not count: IHDR at 8
        // with 13 data bytes puts the next chunk at 33.
        at += 12 + length;
    }
    return out;
}

// Decodes through libpng's simplified reader, which turns palette indexes into RGB, so indexed and
// RGB files are compared with the same source pixels. An empty result means libpng refused the
// file, and it cannot equal a picture that has pixels.
std::vector<std::uint8_t> read_back_rgb(const std::vector<std::uint8_t>& file, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return {};
    EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    // Has to be set between the two calls: it decides what libpng converts to and what
    // PNG_IMAGE_SIZE reserves, 20 * 3 * 3 = 180 bytes for a 20x3 picture.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
    return rgb;
}

// A 20x3 picture: a gradient of `colours` colours, each pixel R, G, B.
std::vector<std::uint8_t> gradient(int colours) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 60; ++i) {
        const int c = i % colours;
        // With 40 colours red wraps, 39 * 7 = 273 becoming 17, but green drops by one per colour,
        // so the colours stay distinct.
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c * 7), static_cast<std::uint8_t>(255 - c), 40});
    }
    return rgb;
}

TEST(PngWriter, EachPackingReadsBackAsThePictureWithTheChunksItPromises) {
    struct row {
        const char* what;
        packing how;
        int colours;
        bool indexed;
        std::vector<std::string> chunks;
        // The marked row of 3 colours expects 2, as indexes 0 to 2 fit in two bits; the plain and
        // tightest rows of 3 colours expect 8.
        int bit_depth;
    } rows[] = {
        {"marked, 3 colours through a palette", packing::marked, 3, true, {"IHDR", "sRGB", "PLTE", "IDAT", "IEND"}, 2},
        {"marked, 40 colours through a palette", packing::marked, 40, true, {"IHDR", "sRGB", "PLTE", "IDAT", "IEND"}, 8},
        {"marked, RGB", packing::marked, 40, false, {"IHDR", "sRGB", "IDAT", "IEND"}, 8},
        {"plain, 3 colours through a palette", packing::plain, 3, true, {"IHDR", "PLTE", "IDAT", "IEND"}, 8},
        {"plain, RGB", packing::plain, 40, false, {"IHDR", "IDAT", "IEND"}, 8},
        {"tightest, 3 colours through a palette", packing::tightest, 3, true, {"IHDR", "PLTE", "IDAT", "IEND"}, 8},
        {"tightest, RGB", packing::tightest, 40, false, {"IHDR", "IDAT", "IEND"}, 8},
    };
    for (const row& r : rows) {
        const std::vector<std::uint8_t> rgb = gradient(r.colours);
        const auto indexed = hosts::png::index_colours(rgb);
        ASSERT_TRUE(indexed) << r.what;
        // With a colour map the pixels are one index each; with an empty map they are R, G, B
        // triples.
        const hosts::png::picture picture = r.indexed ? hosts::png::picture{20, 3, indexed->pixels, indexed->colour_map}
                                                   : hosts::png::picture{20, 3, rgb, {}};
        std::string error;
        const auto file = hosts::png::encode(picture, r.how, error);
        ASSERT_FALSE(file.empty()) << r.what << ": " << error;
        EXPECT_EQ(read_back_rgb(file, 20, 3), rgb) << r.what;
        const layout_of_file l = chunks_of(file);
        EXPECT_EQ(l.chunks, r.chunks) << r.what;
        EXPECT_EQ(l.bit_depth, r.bit_depth) << r.what;

        // The stream and the path give the same bytes as memory.
        const auto path = std::filesystem::temp_directory_path() / ("png_writer_test_" + std::to_string(getpid()) + ".png");
        ASSERT_TRUE(hosts::png::write(path.string(), picture, r.how, error)) << r.what << ": " << error;
        std::vector<std::uint8_t> written(std::filesystem::file_size(path));
        std::FILE* f = std::fopen(path.string().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fread(written.data(), 1, written.size(), f), written.size());
        std::fclose(f);
        std::filesystem::remove(path);
        EXPECT_EQ(written, file) << r.what;
    }
}

TEST(PngWriter, TheTightestIsNoLargerThanThePlain) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 64 * 64; ++i)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i % 64 * 4), static_cast<std::uint8_t>(i / 64 * 4), 0});
    std::string error;
    const auto plain = hosts::png::encode({64, 64, rgb, {}}, packing::plain, error);
    const auto tightest = hosts::png::encode({64, 64, rgb, {}}, packing::tightest, error);
    ASSERT_FALSE(plain.empty());
    EXPECT_LE(tightest.size(), plain.size());
    // Also catches a failed encode, whose empty result would pass the size comparison above.
    EXPECT_EQ(read_back_rgb(tightest, 64, 64), rgb);
}

TEST(PngWriter, ColoursAreIndexedInTheOrderTheyFirstAppearUpTo256) {
    const std::vector<std::uint8_t> rgb = {9, 9, 9, 1, 2, 3, 9, 9, 9, 0, 0, 0, 1, 2, 3};
    const auto indexed = hosts::png::index_colours(rgb);
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->pixels, (std::vector<std::uint8_t>{0, 1, 0, 2, 1}));
    EXPECT_EQ(indexed->colour_map, (std::vector<std::uint8_t>{9, 9, 9, 1, 2, 3, 0, 0, 0}));

    std::vector<std::uint8_t> many;
    // Entry 256 wraps red back to 0, and green becoming 1 keeps it apart from entry 0, so there
    // really are 257 colours.
    for (int i = 0; i < 257; ++i) many.insert(many.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0});
    EXPECT_TRUE(hosts::png::index_colours(std::span(many).first(256 * 3))) << "256 colours fit";
    EXPECT_FALSE(hosts::png::index_colours(many)) << "257 do not";
}

TEST(PngWriter, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
    const std::vector<std::uint8_t> rgb = gradient(3);
    std::string error;
    const std::string missing_folder = "/nonexistent-folder/picture.png";
    EXPECT_FALSE(hosts::png::write(missing_folder, {20, 3, rgb, {}}, packing::marked, error));
    EXPECT_EQ(error, "No such file or directory");
    // /dev/full opens normally and fails when data reaches it. A small file can sit in the
    // stream's buffer until it is flushed, so the writer must find the failure before it returns,
    // not leave it to the caller's fclose.
    for (const packing how : {packing::marked, packing::plain}) {
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        // Cleared so that the text found below comes from this packing's call.
        error.clear();
        EXPECT_FALSE(hosts::png::write(full, {20, 3, rgb, {}}, how, error));
        EXPECT_FALSE(error.empty());
        // The stream stays the caller's: write must leave it open even when it fails, or this
        // would close it twice.
        std::fclose(full);
    }
}

}  // namespace
