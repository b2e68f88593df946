#include "sdl/present/gpu_probe.h"

#include <SDL_syswm.h>

#include <string_view>

namespace hosts::sdl {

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

}  // namespace hosts::sdl
