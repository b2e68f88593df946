// Nearest enlargement and colour conversion in one pass over the video rows: a video row repeats the
// row above whenever both show the same intro row, so most rows are copies.
#include "capture/video_picture.h"

#include <cmath>
#include <cstring>

#include "layout.h"
#include "common/picture/scaling.h"

namespace capture {

namespace {

// BT.709: Kr 0.2126, Kb 0.0722. Limited range scales luma to 219 steps above 16 and the colour
// differences to 224 steps around 128.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1.0 - kr - kb;

struct yuv_exact {
    double y, cb, cr;  // in 8-bit steps, before rounding
};

yuv_exact exact(std::uint32_t rgb) {
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double y = kr * r + kg * g + kb * b;
    return {16.0 + 219.0 * y, 128.0 + 224.0 * (b - y) / (2.0 * (1.0 - kb)),
            128.0 + 224.0 * (r - y) / (2.0 * (1.0 - kr))};
}

std::uint8_t clamp_byte(long v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

yuv bt709_limited(std::uint32_t rgb) {
    const yuv_exact e = exact(rgb);
    return {clamp_byte(std::lround(e.y)), clamp_byte(std::lround(e.cb)), clamp_byte(std::lround(e.cr))};
}

video_picture::video_picture(video_size size, int source_width, int source_height)
    : size_(size),
      source_width_(source_width),
      factor_(size.width % source_width == 0 ? size.width / source_width : 0),
      luma_(static_cast<std::size_t>(source_width) * static_cast<std::size_t>(source_height)),
      cb_(luma_.size()),
      cr_(luma_.size()) {
    // Each video row shows the intro row its top lies in: the first of the two that the sharp
    // picture's tap for it blends. The video blends nothing, so that its encoder sees flat colours.
    for (const hosts::picture::tap& t : hosts::picture::taps(source_height, size.height, true)) {
        source_rows_.push_back(t.from);
    }
}

void video_picture::convert(const std::uint32_t* frame, const yuv_planes& out) {
    // A frame holds at most 256 colours and most frames repeat the last one's: convert each colour
    // once per run of equal pixels.
    std::uint32_t last = ~0u;
    std::uint8_t y = 0;
    std::int32_t cb = 0, cr = 0;
    for (std::size_t i = 0; i < luma_.size(); ++i) {
        if (frame[i] != last) {
            last = frame[i];
            const yuv_exact c = exact(last);
            y = clamp_byte(std::lround(c.y));
            cb = static_cast<std::int32_t>(std::lround(c.cb * 64.0));
            cr = static_cast<std::int32_t>(std::lround(c.cr * 64.0));
        }
        luma_[i] = y;
        cb_[i] = cb;
        cr_[i] = cr;
    }

    const auto w = static_cast<std::size_t>(size_.width);
    for (int r = 0; r < size_.height; ++r) {
        std::uint8_t* row = out.y + static_cast<std::ptrdiff_t>(r) * out.y_stride;
        if (r > 0 && source_row(r) == source_row(r - 1)) {
            std::memcpy(row, row - out.y_stride, w);
            continue;
        }
        const std::uint8_t* src = luma_.data() + static_cast<std::size_t>(source_row(r)) * static_cast<std::size_t>(source_width_);
        if (factor_ != 0) {
            for (int x = 0; x < source_width_; ++x) std::memset(row + x * factor_, src[x], static_cast<std::size_t>(factor_));
        } else {
            for (int x = 0; x < size_.width; ++x) row[x] = src[source_column(x)];
        }
    }

    const int chroma_width = size_.width / 2;
    for (int cy = 0; cy < size_.height / 2; ++cy) {
        std::uint8_t* cb_row = out.cb + static_cast<std::ptrdiff_t>(cy) * out.chroma_stride;
        std::uint8_t* cr_row = out.cr + static_cast<std::ptrdiff_t>(cy) * out.chroma_stride;
        const int top = source_row(2 * cy), bottom = source_row(2 * cy + 1);
        if (cy > 0 && top == source_row(2 * cy - 2) && bottom == source_row(2 * cy - 1)) {
            std::memcpy(cb_row, cb_row - out.chroma_stride, static_cast<std::size_t>(chroma_width));
            std::memcpy(cr_row, cr_row - out.chroma_stride, static_cast<std::size_t>(chroma_width));
            continue;
        }
        const auto across = static_cast<std::size_t>(source_width_);
        const std::size_t t = static_cast<std::size_t>(top) * across, b = static_cast<std::size_t>(bottom) * across;
        for (int cx = 0; cx < chroma_width; ++cx) {
            const std::size_t left = static_cast<std::size_t>(source_column(2 * cx)),
                              right = static_cast<std::size_t>(source_column(2 * cx + 1));
            const std::int32_t sum_cb = cb_[t + left] + cb_[t + right] + cb_[b + left] + cb_[b + right];
            const std::int32_t sum_cr = cr_[t + left] + cr_[t + right] + cr_[b + left] + cr_[b + right];
            cb_row[cx] = clamp_byte((sum_cb + 128) / 256);
            cr_row[cx] = clamp_byte((sum_cr + 128) / 256);
        }
    }
}

}  // namespace capture
