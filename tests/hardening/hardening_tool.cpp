// Helper for the real-program scripts of the hardening suite.
//   hardening_tool cases <dir>        writes every damaged-data-file case into <dir>/<name>/ and the
//                                     table to <dir>/cases.txt: "name kind outcome" per line
//   hardening_tool timeline <file>    runs the intro on the simulated host with <file> as its data
//                                     file and no keys, and prints the virtual frame of every change
//                                     of the picture that follows a still stretch of 3 s or more
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bad_data_cases.h"
#include "run_intro.h"
#include "sim/sim_host.h"
#include "vga.h"

namespace {

namespace fs = std::filesystem;

int write_cases(const fs::path& root) {
    fs::create_directories(root);
    std::ofstream table(root / "cases.txt");
    for (const hardening::bad_data_case& c : hardening::bad_data_cases()) {
        const fs::path dir = root / c.name;
        fs::create_directories(dir);
        const fs::path file = dir / "tarvelox.dat";
        if (c.kind == hardening::file_kind::directory) fs::create_directory(file);
        if (c.kind == hardening::file_kind::regular || c.kind == hardening::file_kind::unreadable) {
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        if (c.kind == hardening::file_kind::unreadable) ::chmod(file.c_str(), 0);
        table << c.name << ' ' << hardening::kind_name(c.kind) << ' ' << hardening::outcome_name(c.expected) << '\n';
    }
    return table ? 0 : 1;
}

int print_timeline(const char* data_file, std::uint64_t frames) {
    hosts::sim::sim_host host;
    if (!host.add_file_from_disk("tarvelox.dat", data_file)) {
        std::fprintf(stderr, "hardening_tool: cannot read %s\n", data_file);
        return 1;
    }
    constexpr std::uint64_t still_frames = 3 * 70;
    host.frame_limit = frames;
    std::uint64_t screen_seen = 0;
    std::uint64_t dac_seen = 0;
    std::uint64_t last_change = 0;
    host.on_frame = [&](std::uint64_t frame) {
        host.dac_writes.clear();
        if (hw::vga.screen_generation == screen_seen && hw::vga.dac_generation == dac_seen) return;
        screen_seen = hw::vga.screen_generation;
        dac_seen = hw::vga.dac_generation;
        if (frame - last_change >= still_frames) std::printf("%llu\n", static_cast<unsigned long long>(frame));
        last_change = frame;
    };
    try {
        run::run_intro(host);
    } catch (const hosts::sim::frame_limit_reached&) {
        return 0;
    }
    std::fprintf(stderr, "hardening_tool: the run ended before frame %llu\n", static_cast<unsigned long long>(frames));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "cases") == 0) return write_cases(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "timeline") == 0) return print_timeline(argv[2], std::stoull(argv[3]));
    std::fprintf(stderr, "usage: hardening_tool cases <dir> | timeline <data file> <frames>\n");
    return 2;
}
