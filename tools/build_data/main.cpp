// tarvelox-build-data: compiles assets/ into tarvelox.dat and writes the PNG previews and the icons.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "build_error.h"
#include "data_file.h"
#include "icons.h"

// Turns the command line into one build: it loads the assets, compiles them in memory, writes the
// data file and then makes the previews and icons from that same result. Wrong arguments return 2
// before anything is read or written. A build_error returns 1 and removes the output, even when it
// comes from the optional steps after the rename; other exception types are not caught here.
int main(int argc, char** argv) {
    std::string assets, output, previews, icons, windows_icon;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The i + 1 < argc test sends an option that comes last, with no value, to the usage text.
        // A repeated option keeps its last value.
        if (i + 1 < argc && a == "--assets") assets = argv[++i];
        else if (i + 1 < argc && a == "--output") output = argv[++i];
        else if (i + 1 < argc && a == "--previews") previews = argv[++i];
        else if (i + 1 < argc && a == "--icons") icons = argv[++i];
        else if (i + 1 < argc && a == "--windows-icon") windows_icon = argv[++i];
        else {
            std::cerr << "usage: tarvelox-build-data --assets DIR --output FILE [--previews DIR] [--icons DIR] [--windows-icon FILE]\n";
            return 2;
        }
    }
    if (assets.empty() || output.empty()) {
        std::cerr << "usage: tarvelox-build-data --assets DIR --output FILE [--previews DIR] [--icons DIR] [--windows-icon FILE]\n";
        return 2;
    }
    try {
        auto data = build_data::build_data_file(build_data::load_sources(assets));
        // Write beside the target and rename, so a failed build never leaves a half-written file.
        const std::string temporary = output + ".part";
        {
            // The inner block ends the stream's life, so the file is flushed and closed before it
            // is renamed.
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
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
