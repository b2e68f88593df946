// The real host's own cost: the SDL host and presenter, as the intro drives them, on a still
// picture and during fades, at the window's opening size and at a large one, scaled sharply (the
// default); at the opening size also the fades by nearest neighbour alone (the exact scale) and with
// the CRT look where the back end draws it. Run it in an X server (bench/host/run-host-bench starts
// Xvfb); it prints figures and judges nothing.
//   host_bench [data file] [seconds] [X server pid]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hardware/hardware.h"
#include "host.h"
#include "sdl/real_host.h"
#include "vga.h"
#include "vga_clock.h"
#include "layout.h"

namespace {

// The X server's CPU time, when its pid is known: with RENDER it does the scaling.
double server_seconds(long pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && in >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The title picture and palette from the data file, or a picture of stripes when there is none.
void put_picture(const char* data_path, std::vector<std::uint8_t>& palette) {
    std::ifstream in(data_path, std::ios::binary);
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    palette.assign(layout::palette_bytes, 0);
    if (data.size() >= layout::title_palette_offset + layout::palette_bytes) {
        for (std::size_t i = 0; i < layout::screen_bytes; ++i)
            hw::vga.screen[i] = data[layout::title_picture_offset + i];
        std::copy_n(data.begin() + layout::title_palette_offset, layout::palette_bytes, palette.begin());
        std::printf("picture: the title of %s\n", data_path);
    } else {
        for (std::size_t i = 0; i < layout::screen_bytes; ++i)
            hw::vga.screen[i] = static_cast<std::uint8_t>((i % layout::screen_width / 4 + i / layout::screen_width / 5) % 80);
        for (std::size_t i = 0; i < layout::palette_bytes; ++i) palette[i] = static_cast<std::uint8_t>((i * 7) % 64);
        std::printf("picture: stripes (no data file at %s)\n", data_path);
    }
    ++hw::vga.screen_generation;
}

// Writes colours 0..79 at `level`/63 of the palette through the DAC ports, as a fader pass does.
void write_dac(const std::vector<std::uint8_t>& palette, int level) {
    hw::out_dac_index(0);
    for (std::size_t i = 0; i < 240; ++i) hw::out_dac_data(static_cast<std::uint8_t>(palette[i] * level / 63));
}

void measure(hosts::sdl::real_host& host, const char* what, double seconds, const std::vector<std::uint8_t>* fade,
             long server) {
    int width = 0, height = 0;
    SDL_GetWindowSize(host.screen().window(), &width, &height);
    const auto frames = static_cast<std::uint64_t>(seconds * 70.086);
    const hosts::sdl::present_timing before = host.screen().timing();
    const double cpu0 = cpu_seconds();
    const double server0 = server_seconds(server);
    const auto wall0 = std::chrono::steady_clock::now();
    for (std::uint64_t f = 0; f < frames; ++f) {
        // Up and down between black and full colour, one step a frame, like the intro's fades.
        if (fade != nullptr) write_dac(*fade, static_cast<int>(std::abs(static_cast<int>(f % 126) - 63)));
        hw::advance_to_next_frame();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = cpu_seconds() - cpu0;
    const double server_cpu = server_seconds(server) - server0;
    const hosts::sdl::present_timing& after = host.screen().timing();
    const std::uint64_t shown = after.frames - before.frames;
    std::printf("%-15s %4dx%-4d %5.1f s: CPU %5.2f %% of a core", what, width, height, wall, 100.0 * cpu / wall);
    if (server > 0) std::printf(" (X server %5.2f %%)", 100.0 * server_cpu / wall);
    std::printf(", %llu frames presented", static_cast<unsigned long long>(shown));
    if (shown > 0) {
        std::printf(", per frame: convert+scale %.0f us, upload+present %.0f us",
                    static_cast<double>(after.convert_us - before.convert_us) / static_cast<double>(shown),
                    static_cast<double>(after.show_us - before.show_us) / static_cast<double>(shown));
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* data_path = argc > 1 ? argv[1] : "tarvelox.dat";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const long server = argc > 3 ? std::atol(argv[3]) : 0;
    hosts::sdl::real_host host(hosts::sdl::options{}, ".");
    if (!host.open_display()) {
        std::fprintf(stderr, "host_bench: cannot open the display: %s\n", SDL_GetError());
        return 1;
    }
    hw::install_host(host);
    hw::reset_machine();
    hw::set_video_mode(hw::graphics_mode);
    std::printf("presentation back end: %s\n", host.screen().back_end_name().c_str());
    std::vector<std::uint8_t> palette;
    put_picture(data_path, palette);
    write_dac(palette, 63);
    // Let the window settle (map, expose) before anything is counted.
    for (int i = 0; i < 35; ++i) hw::advance_to_next_frame();

    measure(host, "still picture", seconds, nullptr, server);
    measure(host, "fade", seconds, &palette, server);
    host.screen().set_scale(hosts::picture::scale_mode::exact);
    measure(host, "fade, exact", seconds, &palette, server);
    host.screen().set_scale(hosts::picture::scale_mode::sharp);
    host.screen().set_look(hosts::picture::picture_look::crt);
    if (host.screen().shown_look() == hosts::picture::picture_look::crt) {
        measure(host, "still, CRT", seconds, nullptr, server);
        measure(host, "fade, CRT", seconds, &palette, server);
    }
    host.screen().set_look(hosts::picture::picture_look::plain);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS at 960x720 %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    SDL_SetWindowSize(host.screen().window(), 1920, 1440);
    for (int i = 0; i < 35; ++i) hw::advance_to_next_frame();
    measure(host, "still picture", seconds / 2, nullptr, server);
    measure(host, "fade", seconds / 2, &palette, server);

    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS after 1920x1440 %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
