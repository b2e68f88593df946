// The video file, written with FFmpeg's libraries: the container from the name's extension, .mp4
// with H.264 and AAC, .webm and .mkv with VP9 and Opus. A file that could not be finished is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/frame_timing.h"
#include "capture/options.h"
#include "capture/video_picture.h"

namespace capture {

// A container and what it is written with, by FFmpeg's names.
struct container {
    const char* extension;
    const char* muxer;
    const char* video_encoder;
    const char* video_codec;  // what the encoder makes, for messages
    const char* audio_encoder;
    const char* audio_codec;
};

// The container a file's extension asks for; nullptr for any other extension.
const container* container_for(const std::string& path);

class video_writer {
public:
    video_writer();
    ~video_writer();
    video_writer(const video_writer&) = delete;
    video_writer& operator=(const video_writer&) = delete;

    // Sets up both encoders, then creates the file; false with the reason in `error`, and no file
    // left behind, when an encoder is missing or the file cannot be created.
    bool open(const std::string& path, const container& format, video_size size, frame_rate rate,
              std::int32_t audio_rate, std::string& error);
    // The next picture's planes. They keep the last picture until written over, so an unchanged
    // frame is written again as it is.
    yuv_planes picture();
    bool write_picture(std::string& error);
    // Interleaved 16-bit stereo at the rate given to open.
    bool write_audio(const std::int16_t* interleaved, std::size_t frames, std::string& error);
    // Flushes the encoders and completes the file; on failure the file is removed.
    bool finish(std::string& error);
    // Stops writing and removes the file.
    void abandon();

    std::uint64_t pictures_written() const;
    std::uint64_t audio_frames_written() const;

private:
    struct state;
    std::unique_ptr<state> s_;
};

}  // namespace capture
