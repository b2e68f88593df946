// tarvelox-build-data: compiles assets/ into tarvelox.dat and writes the PNG previews and the icons.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "build_data/build_error.h"
#include "common/command_line.h"
#include "build_data/data_file.h"
#include "build_data/icons.h"

namespace {

// Turns the command line into a paths record, builds the data file from the sources in the assets
// directory, then writes whichever optional outputs were named, all from the same build result.
// The data file is written first; previews and icons are made from the data in memory, not read
// back from disk. The exit status is 0 for success or help, 1 for a build_error and 2 for a
// refused command line.
const char usage[] =
    "usage: tarvelox-build-data --assets DIR --output FILE [--previews DIR] [--icons DIR] [--windows-icon FILE]\n"
    "       tarvelox-build-data --help\n";

struct paths {
    std::string assets, output, previews, icons, windows_icon;
    bool help = false;
};

const std::array<hosts::command_line::rule<paths>, 6> rules = {{
    {"--help", "", "", hosts::command_line::set_flag<&paths::help>},
    {"--assets", "DIR", "", hosts::command_line::set_text<&paths::assets>},
    {"--output", "FILE", "", hosts::command_line::set_text<&paths::output>},
    {"--previews", "DIR", "", hosts::command_line::set_text<&paths::previews>},
    {"--icons", "DIR", "", hosts::command_line::set_text<&paths::icons>},
    {"--windows-icon", "FILE", "", hosts::command_line::set_text<&paths::windows_icon>},
}};

}  // namespace

int main(int argc, char** argv) {
    paths p;
    std::string error =
        hosts::command_line::read(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)), rules, p);
    // Help is answered before the required options are checked, so --help alone succeeds; a parse
    // error still wins over it.
    if (error.empty() && p.help) {
        std::cout << usage;
        return 0;
    }
    if (error.empty() && (p.assets.empty() || p.output.empty())) error = "--assets DIR and --output FILE are required";
    if (!error.empty()) {
        std::cerr << hosts::command_line::refusal_lines("tarvelox-build-data", error);
        return 2;
    }
    // The binding goes by position, so these names must keep the member order of paths; two
    // swapped strings would still compile.
    const auto& [assets, output, previews, icons, windows_icon, help] = p;
    try {
        auto data = build_data::build_data_file(build_data::load_sources(assets));
        // Write beside the target and rename, so a failed build never leaves a half-written file.
        const std::string temporary = output + ".part";
        {
            // The inner block closes the stream, writing out its buffer, before the rename.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.bytes.data()), static_cast<std::streamsize>(data.bytes.size()));
            if (!out) throw build_data::build_error(temporary + ": cannot write");
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw build_data::build_error(output + ": cannot replace");
        if (!previews.empty()) build_data::write_previews(data, previews);
        if (!icons.empty()) build_data::write_icons(data.icon, icons);
        if (!windows_icon.empty()) build_data::write_windows_icon(data.icon, windows_icon);
    } catch (const build_data::build_error& e) {
        std::cerr << "tarvelox-build-data: " << e.what() << "\n";
        // This also drops an output already renamed into place when a preview or icon step throws
        // build_error afterwards.
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
