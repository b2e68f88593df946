/*
 * Replaces the size the caller has already filled in with the X server's, where X11 support is
 * compiled in; otherwise the caller's values stand.
 */
#include "sdl/present/x11_window.h"

#if defined(TARVELOX_HAVE_X11)
#include <SDL_syswm.h>
#endif

namespace hosts::sdl {

void x11_window_size(SDL_Window* window, int& width, int& height) {
#if defined(TARVELOX_HAVE_X11)
    SDL_SysWMinfo wm;
    // SDL reads this version to know the struct's layout, and the query below fails without it.
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(wm.info.x11.display, wm.info.x11.window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
#else
    (void)window;
    (void)width;
    (void)height;
#endif
}

}  // namespace hosts::sdl
