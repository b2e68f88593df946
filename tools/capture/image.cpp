// Picture scaling, the contact sheet, and the pictures as PNG files.
#include "capture/image.h"

#include <algorithm>

#include "common/png_writer.h"

namespace capture {

// Turns frames held as packed RGB words into enlarged, halved and tiled pictures, and stores a
// picture as a PNG. Each scaling function builds a new image and leaves its input as it was, so
// the steps share no state. All of them index the pixels by row times width, so a picture must
// carry width times height pixels. Thumbnails made here are the tiles the sheet expects, all of
// one size.
image enlarge_4_3(const image& frame) {
    image out{640, 480, std::vector<std::uint32_t>(640 * 480)};
    for (int y = 0; y < out.height; ++y) {
        // Integer division picks the source row: from 200 rows to 480, rows 0 to 2 show source row
        // 0 and rows 3 and 4 row 1, repeating as 3, 2, 3, 2, 2.
        const int sy = y * frame.height / out.height;
        for (int x = 0; x < out.width; ++x) {
            const int sx = x * frame.width / out.width;
            out.pixels[static_cast<std::size_t>(y * out.width + x)] =
                frame.pixels[static_cast<std::size_t>(sy * frame.width + sx)];
        }
    }
    return out;
}

image thumbnail(const image& frame) {
    image out{frame.width / 2, frame.height / 2, {}};
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The channels are summed apart, since adding packed pixels would carry from one
            // colour into the next.
            std::uint32_t sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t p = frame.pixels[static_cast<std::size_t>((2 * y + dy) * frame.width + 2 * x + dx)];
                    sum[0] += (p >> 16) & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += p & 0xFF;
                }
            }
            out.pixels[static_cast<std::size_t>(y * out.width + x)] =
                ((sum[0] / 4) << 16) | ((sum[1] / 4) << 8) | (sum[2] / 4);
        }
    }
    return out;
}

image contact_sheet(const std::vector<image>& thumbnails, int columns) {
    constexpr int gap = 4;
    constexpr std::uint32_t ground = 0x202020;
    // Without this, front() would have no element and the row count would divide by zero.
    if (thumbnails.empty()) return image{gap, gap, std::vector<std::uint32_t>(gap * gap, ground)};
    const int w = thumbnails.front().width, h = thumbnails.front().height;
    const int count = static_cast<int>(thumbnails.size());
    const int cols = std::min(columns, count);
    // Rounded up so that a part-filled last row gets its space: 10 thumbnails in 4 columns make 3
    // rows.
    const int rows = (count + cols - 1) / cols;
    // A gap before each tile and one after the last: 4 columns of 160 pixels give 4 + 4 * 164 =
    // 660.
    image sheet{gap + cols * (w + gap), gap + rows * (h + gap), {}};
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width * sheet.height), ground);
    for (int i = 0; i < count; ++i) {
        const int left = gap + (i % cols) * (w + gap), top = gap + (i / cols) * (h + gap);
        const image& t = thumbnails[static_cast<std::size_t>(i)];
        for (int y = 0; y < h; ++y)
            std::copy_n(t.pixels.begin() + y * w, w, sheet.pixels.begin() + (top + y) * sheet.width + left);
    }
    return sheet;
}

// Frames come from a 256-colour DAC: as an indexed PNG they are a third of the data to compress.
bool write_png(const std::string& path, const image& picture, std::string& error) {
    std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(picture.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(picture.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(picture.pixels[i]);
    }
    const auto indexed = hosts::png::index_colours(rgb);
    // Without an index the RGB bytes are written directly, with an empty colour map.
    const hosts::png::picture file =
        indexed ? hosts::png::picture{picture.width, picture.height, indexed->pixels, indexed->colour_map}
                : hosts::png::picture{picture.width, picture.height, rgb, {}};
    std::string why;
    if (!hosts::png::write(path, file, hosts::png::packing::marked, why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace capture
