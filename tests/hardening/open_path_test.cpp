// The host's own open of the data file, on the real file system: a directory under the name, a
// file without read permission and a missing file are all refused, so the intro sees the failed
// open of its module load and ends with "Data file corrupted ! ". The open asks for reading only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/system/files.h"

namespace {

namespace fs = std::filesystem;

// An account without rights to a file that is not its own.
constexpr uid_t unprivileged_id = 65534;

class open_path : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvelox-open-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Searchable by the unprivileged account the permission case runs as.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path make_file(const std::string& name, const std::string& content, fs::perms perms) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        fs::permissions(p, perms);
        return p;
    }

    // The open the real program's host uses.
    static int host_open(const fs::path& p) { return hosts::system::open_file(p.c_str()); }

    fs::path dir_;
};

TEST_F(open_path, refuses_what_cannot_be_read_as_a_file) {
    fs::create_directory(dir_ / "directory");
    EXPECT_EQ(host_open(dir_ / "directory"), -1);
    EXPECT_EQ(host_open(dir_ / "absent"), -1);

    const fs::path readable = make_file("readable", "MOD", fs::perms::owner_read);
    const int fd = host_open(readable);
    ASSERT_GE(fd, 0);
    // Read only: a write through the descriptor fails.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_LT(::write(fd, "x", 1), 0);
    ::close(fd);
}

TEST_F(open_path, refuses_a_file_without_read_permission) {
    const fs::path locked = make_file("locked", "MOD", fs::perms::none);
    if (::geteuid() != 0) {
        EXPECT_EQ(host_open(locked), -1);
        return;
    }
    // Root reads whatever the permission bits say: the refusal is checked as an ordinary account,
    // in a child process that gives up root for good.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(unprivileged_id) != 0 || ::setuid(unprivileged_id) != 0) ::_exit(2);
        ::_exit(host_open(locked) == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop to an unprivileged account";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the file without read permission was opened";
}

}  // namespace
