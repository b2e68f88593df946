// The text console on the process's own standard input and output (terminals and consoles, pipes,
// files). Each system has its own: posix/terminal_console.cpp, windows/terminal_console.cpp.
#pragma once

#include <cstddef>
#include <memory>

#include "console.h"

namespace hosts::system {

// Standard input and output of the process. A terminal (or a Windows console) is switched to unbuffered input without echo
// for the object's lifetime; anything else (a pipe, a file, /dev/null) is read as it comes. For the
// same lifetime an interrupt (Ctrl-C), a hang-up or SIGTERM ends the process at once: the terminal's
// mode put back, a line break, exit status 128 + the signal (130, 129, 143). One console at a time.
// True when standard output and standard error are both terminals (or consoles), as when a
// program runs from a shell: a line on stderr then shares the screen with stdout's text.
bool outputs_on_a_terminal();

// True when the process has a console of its own: on Windows, the console window that Windows opened
// for it (a double click), which no shell shares and which goes when the process ends. A terminal or a
// console the program was started from belongs to the user; POSIX has only those.
bool console_is_its_own();
// Text mode's screen clear, where the screen is the program's: a console of its own is cleared and
// its cursor put on the first row. A terminal the user shares keeps its lines.
void clear_console_of_its_own();

class terminal_console final : public hw::console {
public:
    terminal_console();
    ~terminal_console() override;
    terminal_console(const terminal_console&) = delete;
    terminal_console& operator=(const terminal_console&) = delete;

    int read_key() override;
    void write(std::string_view text) override;

private:
    struct saved_mode;
    std::unique_ptr<saved_mode> saved_;
    struct saved_interrupt;
    std::unique_ptr<saved_interrupt> interrupt_;
    bool at_end_ = false;
    // Terminals and pipes deliver bytes in bursts; they are handed out one at a time.
    unsigned char buffer_[64] = {};
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace hosts::system
