// Captured pictures: frames as 0x00RRGGBB pixels, their 4:3 enlargement, thumbnails, the contact
// sheet, and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row-major, 0x00RRGGBB
};

// 320x200 to 640x480, nearest: each pixel twice as wide, 2.4 times as tall, as the display shows it.
image enlarge_4_3(const image& frame);
// Half size, each pixel the mean of a 2x2 block.
image thumbnail(const image& frame);
// Thumbnails in rows of `columns`, left to right, top to bottom, on a dark ground.
image contact_sheet(const std::vector<image>& thumbnails, int columns);

// Writes an 8-bit RGB PNG; false with the reason in `error` when it cannot.
bool write_png(const std::string& path, const image& picture, std::string& error);

}  // namespace capture
