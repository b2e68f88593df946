// The module player on a two-pattern MOD made here: order 0 sounds a looped square wave, order 1
// silences it, and the module names order 1 as its restart position.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include <map>
#include <sstream>

#include "common/player/module_player.h"
#include "layout.h"

namespace {

constexpr std::int32_t rate = 8000;
// Speed 1 at 125 BPM: a row is one 20 ms tick; each pattern breaks after 4 rows, 80 ms.
constexpr std::size_t pattern_frames = rate * 80 / 1000;

void put_cell(std::vector<std::uint8_t>& mod, int pattern, int row, int channel, int sample, int period,
              int effect, int param) {
    const std::size_t at = 1084 + static_cast<std::size_t>(pattern) * 1024 + static_cast<std::size_t>(row) * 16 +
                           static_cast<std::size_t>(channel) * 4;
    mod[at] = static_cast<std::uint8_t>((sample & 0xf0) | (period >> 8));
    mod[at + 1] = static_cast<std::uint8_t>(period & 0xff);
    mod[at + 2] = static_cast<std::uint8_t>(((sample & 0x0f) << 4) | effect);
    mod[at + 3] = static_cast<std::uint8_t>(param);
}

std::vector<std::uint8_t> two_pattern_module() {
    std::vector<std::uint8_t> mod(1084 + 2 * 1024 + 32, 0);
    const std::string title = "player test";
    std::copy(title.begin(), title.end(), mod.begin());
    // Sample 1: 32 bytes, volume 64, looped whole.
    mod[20 + 22] = 0;
    mod[20 + 23] = 16;
    mod[20 + 25] = 64;
    mod[20 + 29] = 16;
    mod[950] = 2;  // song length
    mod[951] = 1;  // restart position: order 1, which the player must not use
    mod[952] = 0;
    mod[953] = 1;
    mod[1080] = 'M';
    mod[1081] = '.';
    mod[1082] = 'K';
    mod[1083] = '.';
    put_cell(mod, 0, 0, 0, 1, 428, 0, 0);
    put_cell(mod, 0, 0, 1, 0, 0, 0xf, 1);
    put_cell(mod, 0, 3, 0, 0, 0, 0xd, 0);
    put_cell(mod, 1, 0, 0, 0, 0, 0xc, 0);
    put_cell(mod, 1, 0, 1, 0, 0, 0xf, 1);
    put_cell(mod, 1, 3, 0, 0, 0, 0xd, 0);
    for (std::size_t i = 0; i < 32; ++i) mod[1084 + 2048 + i] = i < 16 ? 100 : static_cast<std::uint8_t>(-100);
    return mod;
}

std::vector<std::int16_t> render(hosts::module_player& player, std::size_t frames, std::size_t chunk = 97) {
    std::vector<std::int16_t> out(2 * frames);
    // Odd chunk sizes: the song's end falls inside a call, as it does in an audio callback.
    for (std::size_t done = 0; done < frames; done += chunk) {
        player.render(out.data() + 2 * done, std::min(chunk, frames - done), rate);
    }
    return out;
}

double loudness(const std::vector<std::int16_t>& pcm, std::size_t from_frame, std::size_t to_frame) {
    double sum = 0;
    for (std::size_t i = 2 * from_frame; i < 2 * to_frame; ++i) sum += std::abs(pcm[i]);
    return sum / static_cast<double>(2 * (to_frame - from_frame));
}

TEST(ModulePlayer, AtTheSongsEndPlaysAgainFromOrderZero) {
    hosts::module_player player;
    ASSERT_TRUE(player.load(two_pattern_module()));
    const auto pcm = render(player, 6 * pattern_frames);
    // The middle half of each 80 ms stretch: sound, silence, sound, silence...
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE("pattern stretch " + std::to_string(p));
        const double level = loudness(pcm, p * pattern_frames + pattern_frames / 4, p * pattern_frames + 3 * pattern_frames / 4);
        if (p % 2 == 0) {
            EXPECT_GT(level, 500.0);
        } else {
            EXPECT_LT(level, 20.0);
        }
    }
    EXPECT_EQ(player.restarts(), 2u);
}

TEST(ModulePlayer, RestartPlaysTheSameAsAFreshLoad) {
    hosts::module_player fresh;
    ASSERT_TRUE(fresh.load(two_pattern_module()));
    const auto first = render(fresh, pattern_frames * 3 / 2);

    hosts::module_player player;
    ASSERT_TRUE(player.load(two_pattern_module()));
    render(player, pattern_frames * 5 / 2);
    player.restart();
    const auto again = render(player, pattern_frames * 3 / 2);
    EXPECT_EQ(again, first);
}

// libopenmpt's own rendering of the test module with the given resampler; its end is cut off, as the
// player's restart is not part of this comparison.
std::vector<std::int16_t> reference_render(bool amiga, std::int32_t filter_length, std::size_t frames) {
    const auto bytes = two_pattern_module();
    std::ostringstream log;
    openmpt::module mod(bytes.data(), bytes.size(), log,
                        {{"render.resampler.emulate_amiga", amiga ? "1" : "0"}, {"dither", "0"}});
    mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, hosts::module_player::stereo_separation_percent);
    mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, filter_length);
    std::vector<std::int16_t> out(2 * frames);
    mod.read_interleaved_stereo(rate, frames, out.data());
    return out;
}

int largest_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST(ModulePlayer, MixesWithLinearInterpolationNotAnAmigaEmulation) {
    hosts::module_player player;
    ASSERT_TRUE(player.load(two_pattern_module()));
    const auto settings = player.settings();
    EXPECT_EQ(settings.interpolation_filter_length, 2);
    EXPECT_FALSE(settings.amiga_emulation);
    // libopenmpt keeps the separation on its own scale of 128ths: 60 % reads back rounded down.
    EXPECT_NEAR(settings.stereo_separation_percent, 60, 1);
    EXPECT_FALSE(settings.song_measured_at_load);

    // And it sounds so: the player's output is libopenmpt's linear mix to the sample, far from the
    // Amiga emulation's and from the default eight-tap filter's.
    const std::size_t frames = pattern_frames;
    std::vector<std::int16_t> played(2 * frames);
    player.render(played.data(), frames, rate);
    EXPECT_EQ(largest_difference(played, reference_render(false, 2, frames)), 0);
    EXPECT_GT(largest_difference(played, reference_render(true, 2, frames)), 100);
    EXPECT_GT(largest_difference(played, reference_render(false, 8, frames)), 100);
}

TEST(ModulePlayer, BytesThatHoldNoModuleFailQuietly) {
    const std::string text = "This is not a module at all, only some text of a data file.";
    std::vector<std::uint8_t> truncated = two_pattern_module();
    truncated.resize(1000);
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {}, std::vector<std::uint8_t>(text.begin(), text.end()), std::vector<std::uint8_t>(layout::module_region_bytes, 0), truncated};
    for (const auto& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        hosts::module_player player;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.load(bytes));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(player.loaded());
    }
}

// A packed MO3 module whose header claims 1.29 GB (found by the module fuzz target): libopenmpt's
// unpacker would grow towards that size before refusing it. The player refuses it without that.
TEST(ModulePlayer, APackedModuleIsRefusedBeforeItIsUnpacked) {
    const std::vector<std::uint8_t> claims_gigabytes = {0x4d, 0x4f, 0x33, 0x00, 0x5d, 0x52, 0x00, 0x4d,
                                                        0x4f, 0x31, 0x00, 0x00, 0x00, 0x21, 0xff, 0xbf,
                                                        0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    hosts::module_player player;
    EXPECT_FALSE(player.load(claims_gigabytes));
    EXPECT_FALSE(player.loaded());
    EXPECT_NE(player.load_log().find("MO3"), std::string::npos) << player.load_log();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss in KiB: the refusal must not have touched hundreds of megabytes on the way.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST(ModulePlayer, WithoutAModuleRendersSilence) {
    hosts::module_player player;
    ASSERT_TRUE(player.load(two_pattern_module()));
    player.release();
    std::vector<std::int16_t> out(2 * 100, 1234);
    player.render(out.data(), 100, rate);
    EXPECT_EQ(out, std::vector<std::int16_t>(200, 0));
    // A failed load leaves no module from before either.
    ASSERT_TRUE(player.load(two_pattern_module()));
    EXPECT_FALSE(player.load(std::vector<std::uint8_t>(10, 7)));
    std::fill(out.begin(), out.end(), std::int16_t{1234});
    player.render(out.data(), 100, rate);
    EXPECT_EQ(out, std::vector<std::int16_t>(200, 0));
}

}  // namespace
