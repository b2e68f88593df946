// Runs a program on a pseudo-terminal of its own, as a user's shell would, and plays steps against
// it: wait for text, type bytes, press the terminal's interrupt key, send a signal, run a command.
// Then it waits for the end and reports how the program ended, how long after the last step, and
// whether it left the terminal's mode as it found it.
//
//   pty_run <transcript> STEP... -- <program> [argument...]
//   STEP: expect=TEXT   wait (up to 20 s) until the program has written TEXT, the terminal's control
//                       sequences aside (Wine's console draws its text between cursor moves)
//         send=TEXT     type TEXT
//         interrupt     type the terminal's interrupt character (Ctrl-C)
//         signal=NAME   send the program the signal HUP, TERM or INT
//         run=COMMAND   run COMMAND with the shell; it must succeed
// Prints "exit N" or "signal N", then "ended after N ms" (from the last step), then "terminal
// restored" or "terminal changed"; writes all the program wrote to <transcript>. Exit status 0 when
// every step and the end came in time.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
constexpr auto step_time = std::chrono::seconds(20);

int master = -1;
std::string transcript;

// The transcript without the terminal's control sequences (ESC [ ... final byte).
std::string shown_text() {
    std::string shown;
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        if (transcript[i] == '\x1b' && i + 1 < transcript.size() && transcript[i + 1] == '[') {
            i += 2;
            while (i < transcript.size() && (transcript[i] < 0x40 || transcript[i] > 0x7e)) ++i;
            continue;
        }
        shown += transcript[i];
    }
    return shown;
}

// Reads what the program wrote for up to `wait_ms`; false once the terminal has nothing more to give.
bool drain(int wait_ms) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    transcript.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool type(std::string_view bytes) {
    return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int split = 1;
    while (split < argc && std::string_view(argv[split]) != "--") ++split;
    if (argc < 3 || split >= argc - 1) {
        std::fprintf(stderr, "usage: pty_run <transcript> STEP... -- <program> [argument...]\n");
        return 2;
    }
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("pty_run: openpty");
        return 2;
    }
    termios before{};
    ::tcgetattr(slave, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own with the pty as controlling terminal: the interrupt key reaches it.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
        ::close(master);
        ::close(slave);
        ::execvp(argv[split + 1], argv + split + 1);
        std::_Exit(127);
    }
    // The slave stays open here, so the terminal outlives the program and its mode can be read.
    bool in_time = true;
    for (int i = 2; i < split && in_time; ++i) {
        const std::string_view step = argv[i];
        if (step.starts_with("expect=")) {
            const std::string text(step.substr(7));
            const auto until = clock_type::now() + step_time;
            while (shown_text().find(text) == std::string::npos && clock_type::now() < until) drain(100);
            in_time = shown_text().find(text) != std::string::npos;
            if (!in_time) std::fprintf(stderr, "pty_run: no '%s' within %lld s\n", text.c_str(),
                                       static_cast<long long>(step_time.count()));
        } else if (step.starts_with("send=")) {
            in_time = type(step.substr(5));
        } else if (step == "interrupt") {
            termios now{};
            ::tcgetattr(slave, &now);
            const char key = static_cast<char>(now.c_cc[VINTR]);
            in_time = type(std::string_view(&key, 1));
        } else if (step.starts_with("signal=")) {
            const std::string_view name = step.substr(7);
            const int number = name == "HUP" ? SIGHUP : name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : 0;
            in_time = number != 0 && ::kill(child, number) == 0;
            if (number == 0) std::fprintf(stderr, "pty_run: unknown signal '%s'\n", argv[i]);
        } else if (step.starts_with("run=")) {
            const std::string command(step.substr(4));
            in_time = std::system(command.c_str()) == 0;
            if (!in_time) std::fprintf(stderr, "pty_run: '%s' failed\n", command.c_str());
        } else {
            std::fprintf(stderr, "pty_run: unknown step '%s'\n", argv[i]);
            in_time = false;
        }
    }
    int status = 0;
    bool ended = false;
    const auto last_step = clock_type::now();
    const auto until = last_step + step_time;
    while (in_time && clock_type::now() < until) {
        drain(50);
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - last_step);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        if (in_time) std::fprintf(stderr, "pty_run: the program did not end within %lld s\n",
                                  static_cast<long long>(step_time.count()));
    }
    while (drain(50)) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
    }
    std::ofstream(argv[1], std::ios::binary) << transcript;
    if (WIFEXITED(status)) std::printf("exit %d\n", WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) std::printf("signal %d\n", WTERMSIG(status));
    std::printf("ended after %lld ms\n", static_cast<long long>(took.count()));
    termios after{};
    ::tcgetattr(slave, &after);
    std::printf("terminal %s\n", same_mode(before, after) ? "restored" : "changed");
    return in_time && ended ? 0 : 1;
}
