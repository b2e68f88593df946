// A 16-bit stereo PCM WAV file written as the samples come, its sizes filled in when it is closed.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace capture {

class wav_writer {
public:
    // False with the reason in `error` when the file cannot be created.
    bool open(const std::string& path, std::int32_t rate, std::string& error);
    void write(const std::int16_t* interleaved, std::size_t frames);
    // Fills in the header's sizes; false when the file could not be written completely.
    bool close(std::string& error);
    std::uint64_t frames_written() const { return frames_; }

private:
    std::ofstream out_;
    std::string path_;
    std::int32_t rate_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace capture
