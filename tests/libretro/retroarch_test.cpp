// The core in Debian's RetroArch, headless: a fixed number of frames with the null video driver,
// the last frame's raw screenshot and a lossless recording of the whole run against the simulated
// host's run of the same intro, and the core's own record that it ran every frame (RetroArch ends
// with status 0 even when it found no core). Skipped, saying so, where RetroArch is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "simulated_run.h"
#include "support/png_pixels.h"
#include "video_reader.h"

namespace libretro_tests {

namespace {

bool retroarch_installed() { return std::system("command -v retroarch >/dev/null 2>&1") == 0; }

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RetroArch run for `frames` frames in `dir`, with the built data file as content, or content-less
// with it in the system folder (empty otherwise); `extra` more of its options. The last frame goes to last.png.
void run_retroarch(const std::filesystem::path& dir, std::uint64_t frames, bool content, const std::string& extra) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "home");
    std::filesystem::create_directories(dir / "system");
    if (!content) std::filesystem::copy_file(TARVELOX_BUILT_DATA, dir / "system/tarvelox.dat");
    // No display, no sound card, no menu: RetroArch runs the frames and writes what it is asked to.
    std::ofstream(dir / "retroarch.cfg") << "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
                                            "joypad_driver = \"null\"\nmenu_driver = \"null\"\nvideo_threaded = \"false\"\n"
                                            "config_save_on_exit = \"false\"\nsystem_directory = \""
                                         << (dir / "system").string() << "\"\n";
    // RetroArch 1.14 aborts at start on a D-Bus warning unless told they are not fatal.
    const std::string command = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() + "' XDG_CONFIG_HOME='" +
                                (dir / "home/.config").string() + "' DBUS_FATAL_WARNINGS=0 timeout 120 retroarch" +
                                " --config=retroarch.cfg --verbose -L '" TARVELOX_CORE "'" +
                                (content ? " '" TARVELOX_BUILT_DATA "'" : "") + " --max-frames=" + std::to_string(frames) +
                                " --max-frames-ss --max-frames-ss-path=last.png " + extra + " >retroarch.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(dir / "retroarch.log");
    const std::string log = read_text(dir / "retroarch.log");
    ASSERT_NE(log.find("tarvelox: ran " + std::to_string(frames) + " frames"), std::string::npos) << log;
}

simulated_run run_built_data_file(std::uint64_t frames) {
    std::ifstream data_file(TARVELOX_BUILT_DATA, std::ios::binary);
    return run_simulated({std::istreambuf_iterator<char>(data_file), std::istreambuf_iterator<char>()}, frames, {}, false);
}

// The screenshot RetroArch wrote, as 0x00RRGGBB.
void expect_screenshot(const std::filesystem::path& dir, const std::vector<std::uint32_t>& picture) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = test_support::decoded_rgb(dir / "last.png", width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    std::vector<std::uint32_t> shot(rgb.size() / 3);
    for (std::size_t i = 0; i < shot.size(); ++i)
        shot[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    EXPECT_TRUE(shot == picture) << "the screenshot is not the simulated host's last frame";
}

}  // namespace

TEST(libretro_in_retroarch, shows_and_records_the_frames_and_sound_of_the_simulated_run) {
    if (!retroarch_installed())
        GTEST_SKIP() << "RetroArch is not installed (scripts/install-deps test): the core's run in it is skipped";
    constexpr std::uint64_t frames = 1200;
    const std::filesystem::path dir = scratch_path("libretro-retroarch");
    const std::filesystem::path record = scratch_path("libretro-record.cfg");
    std::ofstream(record) << "vcodec = ffv1\nacodec = pcm_s16le\npix_fmt = bgr0\nformat = matroska\n";
    run_retroarch(dir, frames, true, "--record=run.mkv --recordconfig='" + record.string() + "'");
    if (HasFatalFailure()) return;
    const simulated_run sim = run_built_data_file(frames);
    const std::vector<std::uint32_t>& picture = sim.pictures.back();
    const std::vector<std::int16_t>& sound = sim.sound;
    expect_screenshot(dir, picture);

    const scenes::decoded_video video = scenes::read_video((dir / "run.mkv").string(), {frames - 1});
    ASSERT_EQ(video.error, "");
    EXPECT_EQ(video.video.codec, "ffv1");
    EXPECT_EQ(video.audio.codec, "pcm_s16le");
    ASSERT_EQ(video.picture_times.size(), frames);
    ASSERT_EQ(video.pictures.size(), 1u);
    EXPECT_TRUE(video.pictures[0] == picture) << "the recording's last picture is not the simulated host's";
    ASSERT_EQ(video.sound.size(), sound.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < sound.size(); ++i)
        if (std::lround(video.sound[i] * 32768.0f) != sound[i]) ++differing;
    EXPECT_EQ(differing, 0u) << "samples of the recording unlike the module player's";
    EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](std::int16_t s) { return s != 0; }));
    // What RetroArch wrote stays for a look when anything failed.
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
        std::filesystem::remove(record);
    }
}

// Started without content, the core finds the data file in RetroArch's system folder.
TEST(libretro_in_retroarch, finds_the_data_file_in_the_system_folder_without_content) {
    if (!retroarch_installed())
        GTEST_SKIP() << "RetroArch is not installed (scripts/install-deps test): the core's run in it is skipped";
    constexpr std::uint64_t frames = 300;
    const std::filesystem::path dir = scratch_path("libretro-retroarch-no-content");
    run_retroarch(dir, frames, false, "");
    if (HasFatalFailure()) return;
    expect_screenshot(dir, run_built_data_file(frames).pictures.back());
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace libretro_tests
