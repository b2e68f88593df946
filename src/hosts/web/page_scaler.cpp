#include "page_scaler.h"

#include <algorithm>
#include <cstring>

#include "layout.h"
#include "pixel_blend.h"

namespace hw::web {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

}  // namespace

bool page_scaler::set_size(int width, int height) {
    if (width < columns || height < rows) width = height = 0;
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    if (!active()) {
        pixels_ = {};
        return true;
    }
    // Linear wherever a factor is not whole; where both are, the taps are nearest neighbour anyway.
    const bool linear = width % columns != 0 || height % rows != 0;
    columns_ = sdl::taps(columns, width, linear);
    lines_ = sdl::taps(rows, height, linear);
    const bool blends = std::any_of(columns_.begin(), columns_.end(), [](const sdl::tap& t) { return t.weight != 0; });
    factor_ = !blends && width % columns == 0 ? width / columns : 0;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xff000000u);
    for (auto& row : scaled_) row.assign(static_cast<std::size_t>(width), 0);
    return true;
}

void page_scaler::scale_row(const std::uint8_t* in, const colour_table& colours, std::uint32_t* out) const {
    if (factor_ == 3) {
        // The page's common case: a 960-pixel-wide picture (a 1280x720 or 960x720 window).
        for (int x = 0; x < columns; ++x) {
            const std::uint32_t c = colours[in[x]];
            out[0] = out[1] = out[2] = c;
            out += 3;
        }
    } else if (factor_ > 0) {
        for (int x = 0; x < columns; ++x) out = std::fill_n(out, factor_, colours[in[x]]);
    } else {
        for (const sdl::tap& t : columns_) {
            const std::uint32_t c = colours[in[t.from]];
            *out++ = t.weight == 0 ? c : sdl::blend(c, colours[in[t.from + 1]], t.weight);
        }
    }
}

sdl::tap_span page_scaler::draw(const std::uint8_t* screen, const colour_table& colours, int first_row, int end_row) {
    const sdl::tap_span lines = sdl::showing(lines_, first_row, end_row);
    scaled_of_[0] = scaled_of_[1] = -1;
    const auto row = [&](int r) -> const std::uint32_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (scaled_of_[slot] == r) return scaled_[slot].data();
        }
        // Lines go down the picture: the row further up is done with.
        const int slot = scaled_of_[0] < scaled_of_[1] ? 0 : 1;
        scaled_of_[slot] = r;
        scale_row(screen + static_cast<std::size_t>(r) * columns, colours, scaled_[slot].data());
        return scaled_[slot].data();
    };
    const auto pixels = static_cast<std::size_t>(width_);
    for (int line = lines.first; line < lines.end; ++line) {
        const sdl::tap t = lines_[static_cast<std::size_t>(line)];
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(line) * pixels;
        if (t.weight != 0) {
            sdl::blend_line(out, row(t.from), row(t.from + 1), pixels, t.weight);
        } else {
            std::memcpy(out, row(t.from), 4 * pixels);
        }
    }
    return lines;
}

}  // namespace hw::web
