#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hardware/posix/terminal_console.h"

namespace hw {

struct terminal_console::saved_mode {
    termios mode;
};

terminal_console::terminal_console() {
    termios mode{};
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &mode) != 0) return;
    saved_ = std::make_unique<saved_mode>(saved_mode{mode});
    // Keys one by one and unseen: the dialogue echoes the keys it accepts. Signals stay on, so the
    // terminal's interrupt key still works.
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

terminal_console::~terminal_console() {
    if (saved_ == nullptr) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

int terminal_console::read_key() {
    if (next_ < filled_) return buffer_[next_++];
    if (at_end_) return end_of_input;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of input (or an unreadable stdin) is final: a file at its end would read as
            // ready for ever, so it is not asked again.
            at_end_ = true;
            return end_of_input;
        }
        filled_ = static_cast<std::size_t>(n);
        next_ = 1;
        return buffer_[0];
    }
}

void terminal_console::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace hw
