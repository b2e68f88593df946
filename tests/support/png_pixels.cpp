/*
 * Reads a PNG through libpng's simplified API, header first and then pixels converted to 8-bit
 * RGB; width and height are set only once both steps have succeeded.
 */
#include "support/png_pixels.h"

#include <png.h>

namespace test_support {

std::vector<std::uint8_t> decoded_rgb(const std::filesystem::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

}  // namespace test_support
