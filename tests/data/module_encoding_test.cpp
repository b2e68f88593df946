// Cells and sample headers packed as ProTracker lays them out, read back by an independent decoder.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <sstream>

#include "build_data/mod_module.h"

namespace {

using namespace build_data;

// Instrument 17 needs both nibbles; the note is C-2 (period 428, which needs the period's high bits).
const std::string score_text =
    "title \"encoding\"\n"
    "instrument 17 \"buzz\" saw cycle=64 volume=33\n"
    "pattern p\n"
    "00 | C-2 17 A02 | B-3 17 037 | --- .. F06 | --- .. ...\n"
    "03 | --- .. ... | --- .. ... | --- .. ... | C-1 17 ...\n"
    "order p p\n";

TEST(module_encoding, packs_notes_instruments_and_effects_into_pattern_bytes) {
    auto m = compile_module(split_source("score", score_text));
    const auto& b = m.bytes;
    ASSERT_EQ(b.size(), 1084u + 1024u + 64u);
    const std::size_t cell = 1084;
    EXPECT_EQ(b[cell + 0], 0x11);  // instrument high nibble 1, period high bits 1
    EXPECT_EQ(b[cell + 1], 0xAC);  // 428 & 0xFF
    EXPECT_EQ(b[cell + 2], 0x1A);  // instrument low nibble 1, effect A
    EXPECT_EQ(b[cell + 3], 0x02);
    EXPECT_EQ(b[cell + 8 + 2], 0x0F);  // channel 3: no instrument, effect F
    EXPECT_EQ(b[cell + 8 + 3], 0x06);
    EXPECT_EQ(b[950], 2);  // two orders, both pattern 0
    EXPECT_EQ(b[952], 0);
    EXPECT_EQ(b[953], 0);
    // Slot 17's header: 64 bytes = 32 words, volume 33, looped over the whole wave.
    const std::size_t h = 20 + 16 * 30;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[h])), "buzz");
    EXPECT_EQ(b[h + 22] << 8 | b[h + 23], 32);
    EXPECT_EQ(b[h + 25], 33);
    EXPECT_EQ(b[h + 28] << 8 | b[h + 29], 32);

    std::ostringstream log;
    openmpt::module mod(b, log);
    // libopenmpt counts notes from C-0 = 1, so ProTracker's C-1 .. B-3 are its octaves 4 .. 6.
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_note), 1 + 5 * 12);
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_instrument), 17);
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 0, 1, openmpt::module::command_note), 1 + 6 * 12 + 11);
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 3, 3, openmpt::module::command_note), 1 + 4 * 12);
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 1, 0, openmpt::module::command_note), 0);
}

}  // namespace
