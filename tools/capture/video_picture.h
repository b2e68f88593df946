// The intro's 320x200 frame as a video picture: enlarged by nearest neighbour to a 4:3 size, every
// pixel the same whole number of video pixels wide and its rows repeated by a fixed pattern for the
// display's 1.2 aspect, in BT.709 limited-range YUV 4:2:0. Text mode's screen, another size shown
// at the same 4:3, goes the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/options.h"
#include "layout.h"

namespace capture {

// 8-bit BT.709 with limited range: Y 16..235, Cb and Cr 16..240.
struct yuv {
    std::uint8_t y, cb, cr;
};
yuv bt709_limited(std::uint32_t rgb);

struct yuv_planes {
    std::uint8_t* y;
    int y_stride;
    std::uint8_t* cb;
    std::uint8_t* cr;
    int chroma_stride;
};

class video_picture {
public:
    explicit video_picture(video_size size, int source_width = layout::screen_width,
                           int source_height = layout::screen_height);

    // The intro row shown on video row r: each intro row covers a whole number of video rows,
    // 1.2 times the width's factor on average, in a pattern that repeats every five intro rows.
    int source_row(int video_row) const { return source_rows_[static_cast<std::size_t>(video_row)]; }
    int source_column(int video_column) const {
        return static_cast<int>(std::int64_t{video_column} * source_width_ / size_.width);
    }

    // Fills the planes from a 0x00RRGGBB frame of the source size. Each chroma sample is the mean
    // of the four pixels it covers.
    void convert(const std::uint32_t* frame, const yuv_planes& out);

private:
    video_size size_;
    int source_width_;
    int factor_;  // video pixels per source pixel across, when whole; else 0
    std::vector<int> source_rows_;
    // The last frame's colours per intro pixel: Y, and Cb, Cr scaled by 64 so that means round once.
    std::vector<std::uint8_t> luma_;
    std::vector<std::int32_t> cb_, cr_;
};

}  // namespace capture
