// A video file read back through FFmpeg's libraries, as a player would: its streams as the container
// states them, every picture decoded and turned into RGB by the colour matrix and range the file
// gives, and the sound decoded and brought back to the music's 44100 Hz stereo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenes {

struct stream_facts {
    std::string codec;          // FFmpeg's codec name
    int width = 0, height = 0;  // video
    int rate_num = 0, rate_den = 0;  // video: the average frame rate the container gives
    int sample_rate = 0, channels = 0;  // audio
    bool limited_range = false;  // the container's colour tags
    bool bt709 = false;
};

struct decoded_video {
    std::string error;  // empty when the file was read
    std::string format;  // the demuxer's name
    stream_facts video, audio;
    // Every decoded picture's presentation time, in seconds, and the tags its bitstream carries.
    std::vector<double> picture_times;
    bool pictures_limited_range = true, pictures_bt709 = true;
    // The pictures asked for, as 0x00RRGGBB rows, in the order of `wanted`.
    std::vector<std::vector<std::uint32_t>> pictures;
    // The sound at 44100 Hz, interleaved stereo in -1..1, from its first decoded sample, and the
    // time that sample is presented at.
    std::vector<float> sound;
    double sound_start = 0;
};

// Reads `path`; `wanted` are the numbers of the pictures to turn into RGB.
decoded_video read_video(const std::string& path, const std::vector<std::size_t>& wanted = {});

}  // namespace scenes
