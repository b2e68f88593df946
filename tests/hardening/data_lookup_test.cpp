// The real program's search for its data file on a real folder tree laid out as an install: the
// current folder first, then the installed data folder, then the executable's folder; a file that is
// there but unusable is not passed over; the first found serves every later open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/system/data_lookup.h"
#include "common/system/data_places.h"
#include "common/system/files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* name = "tarvelox.dat";

// What each place holds: nothing, a file whose content names the place, or a folder of that name.
enum class holds { nothing, file, folder };

struct lookup_case {
    const char* what;
    holds current, installed, beside;
    // The place whose file is read, or "" when the open must fail.
    std::string read_from;
    bool asks_for_executable;
};

class data_lookup_tree : public ::testing::TestWithParam<lookup_case> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvelox-lookup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "usr/bin");
        fs::create_directories(root_ / "usr/share/tarvelox");
        fs::create_directories(root_ / "elsewhere");
        previous_ = fs::current_path();
        fs::current_path(root_ / "elsewhere");
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    void put(const fs::path& folder, holds what, const std::string& place) {
        if (what == holds::file) std::ofstream(folder / name) << place;
        if (what == holds::folder) fs::create_directory(folder / name);
    }

    hosts::system::data_lookup lookup() {
        return hosts::system::data_lookup(hosts::system::open_file,
                                    "../share/tarvelox", [this] {
                                        ++executable_asked_;
                                        return (root_ / "usr/bin").string();
                                    });
    }

    static std::string read_all(int fd) {
        std::string text;
        char buffer[64];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return text;
    }

    fs::path root_, previous_;
    int executable_asked_ = 0;
};

TEST_P(data_lookup_tree, opens_the_first_place_that_has_it) {
    const lookup_case& c = GetParam();
    put(root_ / "elsewhere", c.current, "current");
    put(root_ / "usr/share/tarvelox", c.installed, "installed");
    put(root_ / "usr/bin", c.beside, "beside");
    auto files = lookup();
    const int fd = files.open(name);
    if (c.read_from.empty()) {
        EXPECT_EQ(fd, -1);
    } else {
        ASSERT_GE(fd, 0);
        EXPECT_EQ(read_all(fd), c.read_from);
    }
    // A run from a folder that has the file never asks where the program lies.
    EXPECT_EQ(executable_asked_ > 0, c.asks_for_executable);
}

INSTANTIATE_TEST_SUITE_P(
    Places, data_lookup_tree,
    testing::Values(
        lookup_case{"all three: the current folder", holds::file, holds::file, holds::file, "current", false},
        lookup_case{"installed before beside", holds::nothing, holds::file, holds::file, "installed", true},
        lookup_case{"beside the executable last", holds::nothing, holds::nothing, holds::file, "beside", true},
        lookup_case{"nowhere", holds::nothing, holds::nothing, holds::nothing, "", true},
        lookup_case{"a folder of that name here is not passed over", holds::folder, holds::file, holds::file, "",
                    false},
        lookup_case{"nor one in the installed folder", holds::nothing, holds::folder, holds::file, "", true}),
    [](const testing::TestParamInfo<lookup_case>& param) { return "case" + std::to_string(param.index); });

TEST_F(data_lookup_tree, keeps_to_the_file_it_found_first) {
    put(root_ / "usr/share/tarvelox", holds::file, "installed");
    auto files = lookup();
    EXPECT_EQ(read_all(files.open(name)), "installed");
    // One appearing here mid-run does not split the run's reads over two files.
    put(root_ / "elsewhere", holds::file, "current");
    EXPECT_EQ(read_all(files.open(name)), "installed");
    EXPECT_EQ(executable_asked_, 1);
}

TEST(running_executable_folder, is_the_folder_of_this_test_program) {
    const std::string folder = hosts::system::running_executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "tarvelox_hardening_tests"));
}

}  // namespace
