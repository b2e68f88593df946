// F12's picture: which folder it goes to, its name (and the next name in the same second, never an
// overwrite), and the file read back: the frame's indexes and the DAC's colours widened, exactly.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "layout.h"
#include "sdl/screenshot.h"
#include "vga.h"

namespace {

namespace fs = std::filesystem;

// A home folder and a config folder of their own for one test, and HOME and XDG_CONFIG_HOME on them.
class Pictures : public testing::Test {
protected:
    // The process id and test name keep tests running side by side out of each other's folders,
    // and the removal clears what an earlier run with the same id left. No Pictures folder is made
    // here; the folder test relies on its absence.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tarvelox-pictures-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(home());
        fs::create_directories(config());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // Copied into a string before the variables are replaced, since setenv may invalidate
            // getenv's pointer. nullopt records a variable that was not set, which differs from
            // one set to nothing.
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    }
    // Puts the environment back for later tests in the same process; a variable that was unset
    // before is unset again, not left empty.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }
    fs::path home() const { return root_ / "home"; }
    fs::path config() const { return root_ / "config"; }
    // Each call replaces the whole file. The temporary stream closes at the end of the statement,
    // so the text is on disk before the next lookup reads it.
    void user_dirs(const std::string& text) { std::ofstream(config() / "user-dirs.dirs") << text; }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The steps build on one another: folders made early stay for the later lookups, while
// user-dirs.dirs is rewritten before each configured case.
TEST_F(Pictures, FolderAsUserDirsNamesItElsePicturesElseHere) {
    // Nothing configured, no ~/Pictures: the current folder.
    EXPECT_EQ(hosts::sdl::pictures_folder(), ".");
    fs::create_directories(home() / "Pictures");
    EXPECT_EQ(hosts::sdl::pictures_folder(), (home() / "Pictures").string());
    // Configured under $HOME, with the file's comments and an earlier line that a later one overrides.
    fs::create_directories(home() / "My Shots");
    // `elsewhere` is never created, so stopping at the first pictures line could not give My
    // Shots. The comment, the music line and the indent before the last line must not disturb the
    // lookup.
    user_dirs("# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/elsewhere\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n"
              "  XDG_PICTURES_DIR=\"$HOME/My Shots\"\n");
    EXPECT_EQ(hosts::sdl::pictures_folder(), (home() / "My Shots").string());
    // An absolute path.
    user_dirs("XDG_PICTURES_DIR=\"" + root_.string() + "\"\n");
    EXPECT_EQ(hosts::sdl::pictures_folder(), root_.string());
    // Configured but not there: ~/Pictures, as if nothing were configured.
    user_dirs("XDG_PICTURES_DIR=\"$HOME/gone\"\n");
    // `gone` does not exist, and the Pictures folder made above still does, so the answer is that
    // folder and not the current one.
    EXPECT_EQ(hosts::sdl::pictures_folder(), (home() / "Pictures").string());
}

struct read_back {
    png_uint_32 width = 0, height = 0;
    bool indexed = false;
    png_uint_32 colours = 0;
    std::vector<std::uint8_t> indexes, palette;
};

// The file through libpng's own reader, as the file's palette and indexes.
read_back read_png(const fs::path& path) {
    // A file that cannot be opened comes back in this state, with zero sizes and `indexed` false,
    // so the caller's checks fail instead of reading further.
    read_back out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a non-zero value, which skips the reading
    // and goes straight to the cleanup below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        out.width = png_get_image_width(png, info);
        out.height = png_get_image_height(png, info);
        // Eight bits are required as well as a palette because the rows are read unconverted, one
        // byte for each pixel; a narrower depth would pack several indexes into a byte.
        out.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
        png_colorp entries = nullptr;
        // Stays 0 when the file has no PLTE chunk, leaving the palette empty.
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        out.colours = static_cast<png_uint_32>(count);
        for (int i = 0; i < count; ++i) out.palette.insert(out.palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
        out.indexes.resize(static_cast<std::size_t>(out.width) * out.height);
        std::vector<png_bytep> rows(out.height);
        // The row pointers all lead into one block, so libpng fills `indexes` without gaps: at
        // width 320, row 1 starts at byte 320.
        for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = &out.indexes[y * out.width];
        png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return out;
}

// A fixed seed gives the same noise on each run, so a mismatch can be repeated.
TEST_F(Pictures, SavesTheFramesIndexesAndTheWidenedDacExactly) {
    std::array<std::uint8_t, layout::screen_bytes> screen{};
    std::array<std::uint8_t, layout::palette_bytes> dac{};
    std::mt19937 random(12);
    for (auto& p : screen) p = static_cast<std::uint8_t>(random());
    // DAC components have six bits, 0 to 63; the saved palette holds them widened to eight, which
    // the last loop checks byte by byte.
    for (auto& c : dac) c = static_cast<std::uint8_t>(random() % 64);
    const auto result = hosts::sdl::save_picture(root_.string(), screen, dac, 0);
    ASSERT_TRUE(result.saved) << result.message;
    EXPECT_EQ(result.message, "picture saved as " + result.path);
    const read_back png = read_png(result.path);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_TRUE(png.indexed);
    EXPECT_EQ(png.colours, 256u);
    // Given both ends of both ranges, this also fails when the lengths differ.
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), png.indexes.begin(), png.indexes.end()));
    ASSERT_EQ(png.palette.size(), dac.size());
    for (std::size_t i = 0; i < dac.size(); ++i) {
        ASSERT_EQ(png.palette[i], hw::expand_component(dac[i])) << "palette byte " << i;
    }
}

TEST_F(Pictures, NamedForTheSecondAndNeverOverwritten) {
    std::array<std::uint8_t, layout::screen_bytes> screen{};
    std::array<std::uint8_t, layout::palette_bytes> dac{};
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The expected names spell out the hour, so the zone is pinned to UTC first; the machine's own
    // zone could give another hour for the same second.
    const std::time_t when = 1766656800;  // 2025-12-25 10:00:00 UTC
    const fs::path first = root_ / "tarvelox-20251225-100000.png";
    EXPECT_EQ(hosts::sdl::save_picture(root_.string(), screen, dac, when).path, first.string());
    // The folder's trailing slash must not be doubled in the path. The plain name is taken by the
    // first save, so numbering starts at -2.
    EXPECT_EQ(hosts::sdl::save_picture(root_.string() + "/", screen, dac, when).path,
              (root_ / "tarvelox-20251225-100000-2.png").string());
    // A file of someone else's under the next name stays as it is.
    std::ofstream(root_ / "tarvelox-20251225-100000-3.png") << "mine";
    // -2 was taken by the save before and -3 by the foreign file, so the search goes on to -4.
    EXPECT_EQ(hosts::sdl::save_picture(root_.string(), screen, dac, when).path,
              (root_ / "tarvelox-20251225-100000-4.png").string());
    std::ifstream kept(root_ / "tarvelox-20251225-100000-3.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}

// A missing folder is not created. The message names the folder asked for and then the system's
// reason.
TEST_F(Pictures, AFolderThatCannotBeWrittenGivesOneLine) {
    std::array<std::uint8_t, layout::screen_bytes> screen{};
    std::array<std::uint8_t, layout::palette_bytes> dac{};
    const std::string missing = (root_ / "not-there").string();
    const auto result = hosts::sdl::save_picture(missing, screen, dac, 0);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.message, "cannot save the picture in " + missing + ": No such file or directory");
    // The failed save must not fall back to a folder under home either.
    EXPECT_TRUE(fs::is_empty(root_ / "home"));
}

}  // namespace
