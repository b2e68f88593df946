// The real program: the intro on the SDL2 host.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "driver/scenes.h"
#include "hardware/host.h"
#include "hardware/sdl/real_host.h"

int main() {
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
    // Not static: should anything call exit() (Xlib does when its server goes away), no destructor
    // may talk to SDL from the exit handlers. The intro's own ends tear down in end_process.
    hw::sdl::real_host host;
    if (!host.open_display()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "tarvelox: cannot open the display (DISPLAY %s%s): %s\n", display ? "is " : "is not set",
                     display ? display : "", SDL_GetError());
        return hw::sdl::real_host::no_display_status;
    }
    hw::install_host(host);
    hw::reset_machine();
    driver::program_entry();
}
