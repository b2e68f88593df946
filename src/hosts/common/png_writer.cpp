// libpng's simplified writer where it gives the file (packing::marked). It always writes a
// colour-space chunk (sRGB, or gAMA with PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB) and has no say over
// zlib's level, so the builder's files, which have neither chunk and the tightest level, go through
// libpng's row writer instead.
#include "common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace hosts::png {

// Each new colour takes as its index the number of colours seen before it, which is also the place
// of its triple in colour_map, so the two stay in step. One or two bytes left over after the last
// whole triple are ignored.
std::optional<indexed> index_colours(std::span<const std::uint8_t> rgb) {
    indexed out;
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;
    out.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // The three bytes packed into one key: 0x12, 0x34, 0x56 become 0x123456.
        const std::uint32_t colour = std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
        auto at = index_of.find(colour);
        if (at == index_of.end()) {
            // Checked only for a colour not seen yet: the 256th gets index 255, the highest a byte
            // holds, and a 257th gives up. A picture of exactly 256 colours still passes.
            if (index_of.size() == 256) return std::nullopt;
            at = index_of.emplace(colour, static_cast<std::uint8_t>(index_of.size())).first;
            out.colour_map.insert(out.colour_map.end(), rgb.begin() + static_cast<std::ptrdiff_t>(i),
                                  rgb.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        out.pixels.push_back(at->second);
    }
    return out;
}

namespace {

bool is_indexed(const picture& p) { return !p.colour_map.empty(); }

// The description libpng's simplified calls work from. It starts zeroed because libpng expects its
// opaque pointer null before a write, and the entries are counted in triples, so a map of 48 bytes
// has 16.
png_image simplified_image(const picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = is_indexed(p) ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    image.colormap_entries = static_cast<png_uint_32>(p.colour_map.size() / 3);
    return image;
}

const void* colour_map_of(const picture& p) { return is_indexed(p) ? p.colour_map.data() : nullptr; }

// The row writer: IHDR, PLTE for an indexed picture, the rows, IEND, and no other chunk.
std::vector<std::uint8_t> encode_rows(const picture& p, int level, std::string& error) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // takes the same way out as a failed creation. The destroy call accepts null pointers, so one
    // branch serves both.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not encode the picture";
        return {};
    }
    // libpng hands over the file in pieces, and each is appended to `bytes` through the pointer
    // registered here.
    png_set_write_fn(
        png, &bytes,
        [](png_structp s, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(s));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    // A negative level leaves zlib's default in place; encode() passes -1 for plain and 9 for
    // tightest.
    if (level >= 0) png_set_compression_level(png, level);
    const bool indexed_picture = is_indexed(p);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 indexed_picture ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (std::size_t i = 0; i + 2 < p.colour_map.size(); i += 3)
        plte.push_back({p.colour_map[i], p.colour_map[i + 1], p.colour_map[i + 2]});
    // The palette has to be set before png_write_info, which writes the chunks that come ahead of
    // the rows.
    if (indexed_picture) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_write_info(png, info);
    // Rows lie without a gap, so a 640-pixel row is 640 bytes when indexed and 1920 as RGB.
    const std::size_t row_bytes = static_cast<std::size_t>(p.width) * (indexed_picture ? 1 : 3);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, p.pixels.data() + static_cast<std::size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encode(const picture& p, packing how, std::string& error) {
    if (how != packing::marked) return encode_rows(p, how == packing::tightest ? 9 : -1, error);
    png_image image = simplified_image(p);
    // The macro gives an upper bound for the file's size, so one call is enough to encode it; the
    // buffer is cut to the true length afterwards.
    std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    // `size` goes in as the buffer's capacity and comes back as the bytes written. The first 0
    // asks for no conversion to 8 bits, the second for rows packed without a gap.
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, p.pixels.data(), 0, colour_map_of(p)) == 0) {
        error = image.message;
        png_image_free(&image);
        return {};
    }
    bytes.resize(size);
    return bytes;
}

bool write(std::FILE* file, const picture& p, packing how, std::string& error) {
    if (how == packing::marked) {
        png_image image = simplified_image(p);
        if (png_image_write_to_stdio(&image, file, 0, p.pixels.data(), 0, colour_map_of(p)) == 0) {
            error = image.message;
            png_image_free(&image);
            return false;
        }
    } else {
        // The whole file is built in memory first, so when libpng fails here nothing has reached
        // the stream. The marked packing writes straight to the stream instead.
        const std::vector<std::uint8_t> bytes = encode(p, how, error);
        if (bytes.empty()) return false;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            error = std::strerror(errno);
            return false;
        }
    }
    // fwrite may only have filled the stream's buffer, so a full disk can first show at this
    // flush.
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool write(const std::string& path, const picture& p, packing how, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool written = write(file, p, how, error);
    // Closing can fail as well, but its reason is taken only if the write succeeded; otherwise the
    // earlier reason in `error` would be lost.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    // Removed after the close, since some systems refuse to delete an open file. Opening with "wb"
    // has already emptied any older file at this path, so a failure leaves neither the old one nor
    // the new.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace hosts::png
