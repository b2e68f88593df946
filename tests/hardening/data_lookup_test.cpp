// The real program's search for its data file on a real folder tree laid out as an install: the
// current folder first, then the installed data folder, then the executable's folder, in each the
// exact name before the name in another case; a file that is there but unusable is not passed over;
// the first found serves every later open; a file found nowhere is named with the folders searched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/system/data_lookup.h"
#include "common/system/data_places.h"
#include "common/system/files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* name = "tarvelox.dat";

// What each place holds: nothing, a file whose content names the place, or a folder of that name;
// the last two under the name as a DOS archive gives it.
enum class holds { nothing, file, folder, upper_case_file, upper_case_folder };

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
        if (what == holds::upper_case_file) std::ofstream(folder / "TARVELOX.DAT") << place;
        if (what == holds::upper_case_folder) fs::create_directory(folder / "TARVELOX.DAT");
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
    // Only a file found nowhere has a note; one found but unusable fails as it is.
    const bool nowhere = c.current == holds::nothing && c.installed == holds::nothing && c.beside == holds::nothing;
    EXPECT_EQ(files.not_found().empty(), !nowhere) << files.not_found();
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
        lookup_case{"nor one in the installed folder", holds::nothing, holds::folder, holds::file, "", true},
        lookup_case{"upper case here", holds::upper_case_file, holds::file, holds::file, "current", false},
        lookup_case{"upper case installed", holds::nothing, holds::upper_case_file, holds::file, "installed", true},
        lookup_case{"upper case beside", holds::nothing, holds::nothing, holds::upper_case_file, "beside", true},
        lookup_case{"an upper-case folder here is not passed over", holds::upper_case_folder, holds::file,
                    holds::file, "", false}),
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

TEST_F(data_lookup_tree, takes_the_exact_name_first_then_the_first_other_case_in_byte_order) {
    struct row {
        std::vector<std::string> names;  // files in the current folder, each holding its own name
        std::string read;
    };
    const row rows[] = {
        {{"TARVELOX.DAT", "tarvelox.dat", "Tarvelox.Dat"}, "tarvelox.dat"},
        {{"Tarvelox.Dat", "TARVELOX.DAT", "tarvelox.daT"}, "TARVELOX.DAT"},
        {{"tarvelox.daT", "Tarvelox.Dat"}, "Tarvelox.Dat"},
        {{"tarvelox.dat.bak", "xtarvelox.dat", "Tarvelox.Dat"}, "Tarvelox.Dat"},
    };
    for (const row& r : rows) {
        const fs::path here = root_ / "elsewhere";
        for (const auto& entry : fs::directory_iterator(here)) fs::remove_all(entry.path());
        for (const std::string& n : r.names) std::ofstream(here / n) << n;
        auto files = lookup();
        const int fd = files.open(name);
        ASSERT_GE(fd, 0) << r.read;
        EXPECT_EQ(read_all(fd), r.read);
        EXPECT_EQ(files.found_path(name), r.read);
    }
}

TEST_F(data_lookup_tree, a_file_found_nowhere_is_named_with_the_folders_searched_in_order) {
    auto files = lookup();
    EXPECT_EQ(files.open(name), -1);
    EXPECT_EQ(files.not_found(), "no tarvelox.dat in " + fs::current_path().string() + ", " +
                                     (root_ / "usr/share/tarvelox").string() + ", " + (root_ / "usr/bin").string());
    // Started from its own folder, the program looked there first and last: it is named once.
    hosts::system::data_lookup from_its_folder(hosts::system::open_file, "../share/tarvelox",
                                               [] { return fs::current_path().string(); });
    EXPECT_EQ(from_its_folder.open(name), -1);
    EXPECT_EQ(from_its_folder.not_found(),
              "no tarvelox.dat in " + fs::current_path().string() + ", " + (root_ / "share/tarvelox").string());
    // Found later (put there mid-run), it has no note any more.
    put(root_ / "usr/bin", holds::file, "beside");
    EXPECT_EQ(read_all(files.open(name)), "beside");
    EXPECT_EQ(files.not_found(), "");
}

TEST(running_executable_folder, is_the_folder_of_this_test_program) {
    const std::string folder = hosts::system::running_executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "tarvelox_hardening_tests"));
}

}  // namespace
