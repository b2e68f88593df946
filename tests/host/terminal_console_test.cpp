// The process's console when stdin is no terminal: bytes of a burst come one at a time, and the end of
// input is final.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "common/system/terminal_console.h"

namespace {

// Puts the read end of a pipe holding `bytes` (then closed) on stdin for the test's lifetime.
class piped_stdin {
public:
    explicit piped_stdin(const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    ~piped_stdin() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    int saved_ = -1;
};

TEST(TerminalConsole, HandsOutABurstByteByByteThenStaysAtTheEnd) {
    std::string burst = "12\x1b[A";
    burst += std::string(100, 'z');  // longer than one read
    burst += '\xff';
    piped_stdin in(burst);
    hosts::system::terminal_console con;
    for (char expected : burst) ASSERT_EQ(con.read_key(), static_cast<unsigned char>(expected));
    EXPECT_EQ(con.read_key(), hw::console::end_of_input);
    EXPECT_EQ(con.read_key(), hw::console::end_of_input);
}

TEST(TerminalConsole, DevNullIsAnImmediateEnd) {
    const int null = ::open("/dev/null", O_RDONLY);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(null, STDIN_FILENO);
    ::close(null);
    {
        hosts::system::terminal_console con;
        EXPECT_EQ(con.read_key(), hw::console::end_of_input);
    }
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

}  // namespace
