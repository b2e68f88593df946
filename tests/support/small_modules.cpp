/*
 * Builds a complete module in one zero-filled buffer. small_module first derives every section's
 * offset from the form, sizes the buffer to the end of the sample, and then fills the sections in
 * through the helpers. Bytes it leaves alone stay zero and stand for unused instruments and empty
 * notes. The helpers do no bounds checks, so the offsets and the size must agree.
 */
#include "support/small_modules.h"

#include <algorithm>
#include <cstring>

namespace test_support {

namespace {

constexpr std::size_t title_bytes = 20;
constexpr std::size_t instrument_header_bytes = 30;
constexpr std::size_t pattern_bytes = 64 * 4 * 4;
constexpr std::uint16_t sample_words = 32;
constexpr std::uint8_t pattern_count = 2;

// High byte first: 428 is 0x01AC and is stored as 01 AC.
void put_be16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// Copies no terminator; the zeros already in the buffer pad the field.
void put_text(std::vector<std::uint8_t>& out, std::size_t at, const char* text) {
    std::memcpy(out.data() + at, text, std::strlen(text));
}

// Row `row` of `pattern`, channel `channel`: instrument 1 at `period`.
void put_note(std::vector<std::uint8_t>& out, std::size_t patterns_at, int pattern, int row, int channel,
              std::uint16_t period) {
    // A row takes 16 bytes and a channel 4, so pattern 1, row 8, channel 1 lies 1024 + 128 + 4 =
    // 1156 bytes past patterns_at.
    const std::size_t at = patterns_at + static_cast<std::size_t>(pattern) * pattern_bytes +
                           static_cast<std::size_t>(row * 16 + channel * 4);
    constexpr std::uint8_t instrument = 1;
    // The instrument number is split around the 12-bit period: instrument 1 at 428 gives 01 AC 10
    // 00.
    out[at] = static_cast<std::uint8_t>((instrument & 0xF0) | (period >> 8));
    out[at + 1] = static_cast<std::uint8_t>(period & 0xFF);
    out[at + 2] = static_cast<std::uint8_t>((instrument & 0x0F) << 4);
    out[at + 3] = 0;
}

}  // namespace

std::vector<std::uint8_t> small_module(module_form form) {
    const bool old_form = form == module_form::instruments_15;
    const std::size_t instruments = old_form ? 15 : 31;
    // With 31 instruments the song data starts at 950, the tag at 1080 and the patterns at 1084;
    // with 15 they start at 470 and 600, without a tag.
    const std::size_t song_at = title_bytes + instruments * instrument_header_bytes;
    const std::size_t orders_at = song_at + 2;
    const std::size_t patterns_at = orders_at + 128 + (old_form ? 0 : 4);
    const std::size_t samples_at = patterns_at + pattern_count * pattern_bytes;
    std::vector<std::uint8_t> out(samples_at + 2 * sample_words, 0);

    put_text(out, 0, "HARDENING TUNE");
    const std::size_t first = title_bytes;
    put_text(out, first, "SQUARE");
    put_be16(out, first + 22, sample_words);  // length in words
    out[first + 24] = 0;                      // finetune
    out[first + 25] = 64;                     // volume
    put_be16(out, first + 26, 0);             // loop start
    put_be16(out, first + 28, sample_words);  // loop length: the whole sample

    out[song_at] = 3;                       // positions: 0, 1, 0
    out[song_at + 1] = old_form ? 120 : 127;  // the old form keeps its tempo here
    out[orders_at] = 0;
    out[orders_at + 1] = 1;
    out[orders_at + 2] = 0;
    if (!old_form) put_text(out, orders_at + 128, form == module_form::tagged_flt4 ? "FLT4" : "M.K.");

    // One note every eighth row, moving through the four channels. Pattern 1 starts three notes
    // further on, at 320, so the two patterns differ.
    const std::uint16_t phrase[] = {428, 381, 339, 320, 285, 254, 226, 214};
    for (int p = 0; p < pattern_count; ++p)
        for (int row = 0; row < 64; row += 8)
            put_note(out, patterns_at, p, row, (row / 8) % 4, phrase[(row / 8 + p * 3) % 8]);

    // Signed 8-bit samples: 32 bytes at +64, then 32 at -64, one square cycle that the loop
    // repeats.
    for (std::size_t i = 0; i < 2 * sample_words; ++i)
        out[samples_at + i] = static_cast<std::uint8_t>(i < sample_words ? 0x40 : 0xC0);
    return out;
}

}  // namespace test_support
