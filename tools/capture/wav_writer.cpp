// RIFF/WAVE output, little-endian whatever the machine.
#include "capture/wav_writer.h"

#include <vector>

namespace capture {

namespace {

// Writes 16-bit stereo PCM whose length is known only at the end: open puts down a header with a
// data size of zero, write appends samples and counts frames, and close goes back to fill in the
// sizes.
constexpr std::uint16_t channels = 2;
constexpr std::uint16_t bits = 16;

void put_le(std::ostream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void write_header(std::ostream& out, std::int32_t rate, std::uint32_t data_bytes) {
    out.write("RIFF", 4);
    // The 44-byte header less the RIFF tag and this field leaves 36.
    put_le(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, channels, 2);
    put_le(out, static_cast<std::uint32_t>(rate), 4);
    // At 44100 Hz: 44100 * 2 * 16 / 8 = 176400 bytes a second.
    put_le(out, static_cast<std::uint32_t>(rate) * channels * bits / 8, 4);
    put_le(out, channels * bits / 8, 2);
    put_le(out, bits, 2);
    out.write("data", 4);
    put_le(out, data_bytes, 4);
}

}  // namespace

bool wav_writer::open(const std::string& path, std::int32_t rate, std::string& error) {
    path_ = path;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot create " + path;
        return false;
    }
    write_header(out_, rate, 0);
    rate_ = rate;
    return true;
}

void wav_writer::write(const std::int16_t* interleaved, std::size_t frames) {
    std::vector<char> bytes(frames * channels * 2);
    for (std::size_t i = 0; i < frames * channels; ++i) {
        // Unsigned, so the bytes split cleanly: -2 becomes 0xFFFE, stored as FE FF.
        const auto v = static_cast<std::uint16_t>(interleaved[i]);
        bytes[2 * i] = static_cast<char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    frames_ += frames;
}

bool wav_writer::close(std::string& error) {
    const std::uint64_t data_bytes = frames_ * channels * 2;
    // The header is as long as the one open wrote, so rewriting it leaves the samples untouched.
    out_.seekp(0);
    write_header(out_, rate_, static_cast<std::uint32_t>(data_bytes));
    out_.close();
    // The stream stays failed once a write fails, so errors from write, which reports none,
    // surface here.
    if (!out_) {
        error = "cannot write " + path_;
        return false;
    }
    return true;
}

}  // namespace capture
