// The built module as the two players the project knows see it: loads without a warning, runs as long
// in both, never clips at 44100 Hz, and is the tune it is meant to be (four busy channels, the effects).
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "built_assets.h"

namespace {

// Checks the built module through two independent players, libopenmpt and libxmp, and then through
// the parsed tune and samples themselves. Everything comes from data_tests::real_build(), and the
// player tests take its bytes through module_bytes(). Each player test loads its own module, since
// rendering moves the play position. The length openmpt_duration() gives is the common yardstick
// for the rendered frame count and for libxmp's own figure.
const std::vector<std::uint8_t>& module_bytes() { return data_tests::real_build().module.bytes; }

// The two players count the same ticks; what they may differ by is their rounding of the last tick.
constexpr double duration_tolerance_seconds = 0.05;

// Loads the module anew on each call, so the figure does not depend on how far a caller's own
// player has got.
double openmpt_duration() {
    std::ostringstream log;
    openmpt::module mod(module_bytes(), log);
    return mod.get_duration_seconds();
}

TEST(module_in_libopenmpt, loads_as_a_four_channel_31_instrument_module_without_warnings) {
    std::ostringstream log;
    openmpt::module mod(module_bytes(), log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mod.get_metadata("warnings"), "");
    EXPECT_EQ(mod.get_num_channels(), 4);
    EXPECT_EQ(mod.get_num_samples(), 31);
    EXPECT_NE(mod.get_metadata("type_long").find("ProTracker"), std::string::npos) << mod.get_metadata("type_long");
}

TEST(module_in_libopenmpt, plays_at_least_90_seconds_before_it_loops) {
    EXPECT_GE(openmpt_duration(), 90.0);
}

TEST(module_in_libopenmpt, never_clips_at_44100_hz) {
    std::ostringstream log;
    openmpt::module mod(module_bytes(), log);
    // Room for 8192 frames of two interleaved floats, hence the 2 * n samples scanned per read.
    std::vector<float> buffer(2 * 8192);
    float peak = 0.0f;
    std::size_t frames = 0;
    // A read returns 0 at the song's end, as libopenmpt does not repeat by default. Float output
    // is not clamped, so an overshoot shows up as a peak above 1.0.
    while (std::size_t n = mod.read_interleaved_stereo(44100, 8192, buffer.data())) {
        for (std::size_t i = 0; i < 2 * n; ++i) peak = std::max(peak, std::abs(buffer[i]));
        frames += n;
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.1f) << "the tune is all but silent";
    // The tolerance of 0.1 s is 4410 frames at this rate.
    EXPECT_NEAR(static_cast<double>(frames) / 44100.0, openmpt_duration(), 0.1);
}

TEST(module_in_libxmp, loads_and_runs_as_long_as_in_libopenmpt_without_clipping) {
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, module_bytes().data(), static_cast<long>(module_bytes().size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_EQ(info.mod->ins, 31);
    EXPECT_NE(std::string(info.mod->type).find("M.K."), std::string::npos) << info.mod->type;
    ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
    xmp_frame_info frame;
    xmp_get_frame_info(ctx, &frame);
    EXPECT_NEAR(frame.total_time / 1000.0, openmpt_duration(), duration_tolerance_seconds);
    // Play through to the loop: 16-bit output must never sit at full scale.
    int peak = 0;
    // libxmp goes on playing past the song's end, so the loop count has to end this.
    while (xmp_play_frame(ctx) == 0) {
        xmp_get_frame_info(ctx, &frame);
        if (frame.loop_count > 0) break;
        const auto* s = static_cast<const std::int16_t*>(frame.buffer);
        // buffer_size is in bytes, two per sample. Widening to int first lets -32768 become 32768,
        // which the limit below then rejects.
        for (int i = 0; i < frame.buffer_size / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 3000);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(tune, keeps_all_four_channels_busy_in_every_order) {
    const auto& tune = data_tests::real_build().module.tune;
    for (std::size_t o = 0; o < tune.order.size(); ++o) {
        const auto& p = tune.patterns[tune.order[o]];
        for (std::size_t ch = 0; ch < 4; ++ch) {
            int notes = 0;
            // A period of 0 means the cell starts no note.
            for (const auto& row : p.rows) notes += row[ch].period != 0;
            EXPECT_GE(notes, 4) << "order " << o << " (" << p.name << "), channel " << ch + 1;
        }
    }
}

TEST(tune, uses_arpeggio_slides_portamento_vibrato_volume_slides_and_speed) {
    const auto& tune = data_tests::real_build().module.tune;
    // An empty cell is effect 0 with parameter 0, so 0x0 gets in only with a parameter, as in the
    // arpeggio 037.
    std::set<int> used;
    for (const auto& p : tune.patterns)
        for (const auto& row : p.rows)
            for (const auto& c : row)
                if (c.effect != 0 || c.param != 0) used.insert(c.effect);
    for (int e : {0x0, 0x1, 0x2, 0x3, 0x4, 0xA, 0xF}) EXPECT_TRUE(used.count(e)) << "effect " << std::hex << e;
    // With fewer patterns than orders, at least one pattern must play twice.
    EXPECT_LT(tune.patterns.size(), tune.order.size()) << "patterns are reused in the order list";
}

TEST(tune, has_at_least_five_synthesised_instruments_short_and_looped_where_sustained) {
    const auto& samples = data_tests::real_build().module.samples;
    int made = 0, looped = 0;
    for (const auto& s : samples) {
        // Slots without data are unused and count towards neither total.
        if (s.data.empty()) continue;
        ++made;
        looped += s.loop_length > 2;
        EXPECT_LE(s.data.size(), 8192u) << s.name;
    }
    EXPECT_GE(made, 5);
    EXPECT_GE(looped, 3);
}

}  // namespace
