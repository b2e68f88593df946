#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "sdl/process.h"

namespace hosts::sdl {

void prepare_process() {
    // A closed stdin would hand its number to the next file opened, the data file included, and
    // the set-up dialogue would read from that.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF) {
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd > STDIN_FILENO) {
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        }
    }
    // Without a session bus, SDL's D-Bus use (screen saver, input methods) makes libdbus autolaunch
    // one: a child process, a daemon left behind and files under the home directory. An address of
    // no known transport fails at once instead. A session bus the user has is used as it is.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Closing is quick on the displays here: the window goes with graphics mode, as the screen did.
bool window_goes_with_the_process() { return false; }

std::string display_named() {
    const char* display = std::getenv("DISPLAY");
    return display == nullptr ? " (DISPLAY is not set)"
           : *display == '\0' ? " (DISPLAY is empty)"
                               : std::string(" (DISPLAY is ") + display + ")";
}

}  // namespace hosts::sdl
