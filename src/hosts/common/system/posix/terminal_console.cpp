#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "common/system/terminal_console.h"

namespace hosts::system {

namespace {

// The signals that end the program while the console is in use: the interrupt key, the terminal
// closed, a polite request to stop. Each ends it with the shell's mark, 128 + the signal.
constexpr int ending_signals[] = {SIGINT, SIGHUP, SIGTERM};

// What the interrupt handler needs, set before the handler is installed.
termios mode_to_restore{};
volatile sig_atomic_t restore_mode = 0;

// Ctrl-C (or a hang-up, or SIGTERM) while the console is in use: nothing of the intro has begun, so
// the program ends here, with calls that are safe in a signal handler. The read would otherwise be
// restarted and the key lost.
void end_on_signal(int signal) {
    if (restore_mode != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_to_restore);
    // The question stands unanswered on its line; the shell's prompt starts on the next.
    const char line_break = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, &line_break, 1);
    ::_exit(128 + signal);
}

}  // namespace

struct terminal_console::saved_mode {
    termios mode;
};

struct terminal_console::saved_interrupt {
    struct sigaction actions[std::size(ending_signals)];
};

bool outputs_on_a_terminal() { return ::isatty(STDOUT_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0; }

bool console_is_its_own() { return false; }

void clear_console_of_its_own() {}

terminal_console::terminal_console() {
    termios mode{};
    if (::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
        saved_ = std::make_unique<saved_mode>(saved_mode{mode});
        mode_to_restore = mode;
        restore_mode = 1;
        // Keys one by one and unseen: the dialogue echoes the keys it accepts. Signals stay on, so
        // the terminal's interrupt key still reaches the handler below.
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    // The handlers that were there (SDL's, which turn SIGINT and SIGTERM into a quit event, and the
    // real host's for SIGHUP) come back with the destructor, so from the window's opening on they
    // mean what closing the window means.
    struct sigaction ours {};
    ours.sa_handler = &end_on_signal;
    sigemptyset(&ours.sa_mask);
    interrupt_ = std::make_unique<saved_interrupt>();
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        ::sigaction(ending_signals[i], &ours, &interrupt_->actions[i]);
}

terminal_console::~terminal_console() {
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        ::sigaction(ending_signals[i], &interrupt_->actions[i], nullptr);
    restore_mode = 0;
    if (saved_ == nullptr) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

int terminal_console::read_key() {
    if (next_ < filled_) return buffer_[next_++];
    if (at_end_) return hw::console::end_of_input;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of input (or an unreadable stdin) is final: a file at its end would read as
            // ready for ever, so it is not asked again.
            at_end_ = true;
            return hw::console::end_of_input;
        }
        filled_ = static_cast<std::size_t>(n);
        next_ = 1;
        return buffer_[0];
    }
}

}  // namespace hosts::system
