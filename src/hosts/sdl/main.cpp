// The real program: the intro on the SDL2 host.
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_version.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "sdl/options.h"
#include "sdl/process.h"
#include "sdl/real_host.h"
#include "run_intro.h"

namespace {

// Exit status of a command line the program cannot follow.
constexpr int usage_status = 2;

int refuse(const std::string& what) {
    std::fputs(hosts::sdl::refusal_text(what).c_str(), stderr);
    return usage_status;
}

std::string sdl_version(const SDL_version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

void print_version() {
    SDL_version linked{};
    SDL_GetVersion(&linked);
    SDL_version built{};
    SDL_VERSION(&built);
    std::printf("tarvelox %s\nSDL %s (built with %s)\nlibopenmpt %s (built with %s)\n", TARVELOX_VERSION,
                sdl_version(linked).c_str(), sdl_version(built).c_str(),
                openmpt::string::get("library_version").c_str(), OPENMPT_API_VERSION_STRING);
}

}  // namespace

int main(int argc, char** argv) {
    hosts::sdl::prepare_process();
    // Read before anything is opened: a line the program cannot follow changes nothing.
    const auto parsed = hosts::sdl::parse_options(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (!parsed.error.empty()) return refuse(parsed.error);
    const hosts::sdl::options& chosen = parsed.chosen;
    if (chosen.help) {
        std::fputs(hosts::sdl::usage_text().c_str(), stdout);
        return 0;
    }
    if (chosen.version) {
        print_version();
        return 0;
    }
    // Not static: should anything call exit() (Xlib does when its server goes away), no destructor
    // may talk to SDL from the exit handlers. The intro's own ends tear down in end_process.
    hosts::sdl::real_host host(chosen, TARVELOX_DATA_FROM_BIN);
    // A device is on offer only if the sound system lists it: asked before the window opens.
    if (chosen.sound || chosen.rate) {
        if (const std::string refused = host.sound().refusal(); !refused.empty()) return refuse(refused);
    }
    if (!host.open_display()) {
        std::fprintf(stderr, "tarvelox: cannot open the display%s: %s\n", hosts::sdl::display_named().c_str(), SDL_GetError());
        return hosts::sdl::real_host::no_display_status;
    }
    run::run_to_the_end(host);
}
