/*
 * Asks the running video driver whether it has a GPU and whether its server can map this program's
 * memory. Drivers other than X11 are settled by name alone; for X11 the answers come from the
 * display behind the given window, which must exist first. The memory probe swaps Xlib's
 * process-wide error handler while it attaches a test segment, then puts the old one back.
 */
#include "sdl/present/gpu_probe.h"

#include <SDL_syswm.h>

#if defined(TARVELOX_HAVE_XSHM)
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <string_view>

namespace hosts::sdl {

std::optional<bool> gpu_known_without_a_window() {
    const char* name = SDL_GetCurrentVideoDriver();
    if (name != nullptr && std::string_view(name) == "x11") return std::nullopt;
    // Null is enough here: with x11 ruled out, display_has_gpu answers before it uses the window.
    return display_has_gpu(nullptr);
}

bool display_has_gpu(SDL_Window* window) {
    const char* name = SDL_GetCurrentVideoDriver();
    const std::string_view driver = name != nullptr ? name : "";
    if (driver == "x11") {
#if defined(TARVELOX_HAVE_X11)
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE) return false;
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            int opcode = 0, event = 0, error = 0;
            if (XQueryExtension(wm.info.x11.display, extension, &opcode, &event, &error) != 0) return true;
        }
#else
        (void)window;
#endif
        return false;
    }
    // Wayland and KMS draw through EGL on the GPU.
    return true;
}

#if defined(TARVELOX_HAVE_XSHM)
namespace {

bool attach_failed = false;
int note_failure(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

}  // namespace
#endif

bool display_shares_memory(SDL_Window* window) {
#if defined(TARVELOX_HAVE_XSHM)
    const char* name = SDL_GetCurrentVideoDriver();
    if (name == nullptr || std::string_view(name) != "x11") return false;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE) return false;
    Display* display = wm.info.x11.display;
    if (XShmQueryExtension(display) == False) return false;
    // A server elsewhere has the extension too, but cannot attach a segment of this machine's: it
    // says so with an error, caught here rather than ending the program.
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // Marked for removal at once, so the segment goes with its last detach even if the program
    // dies; Linux still lets the server attach it by id afterwards.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
    segment.readOnly = True;
    // Errors of earlier requests arrive now, at the handler already in place, and are not mistaken
    // for the attach's.
    XSync(display, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_failure);
    // XShmAttach only queues the request: a refusal reaches note_failure during XSync, so the flag
    // is read after it.
    const bool attached = XShmAttach(display, &segment) != False && (XSync(display, False), !attach_failed);
    if (attached) {
        XShmDetach(display, &segment);
        XSync(display, False);
    }
    XSetErrorHandler(previous);
    shmdt(segment.shmaddr);
    return attached;
#else
    (void)window;
    return false;
#endif
}

}  // namespace hosts::sdl
