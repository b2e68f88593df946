// tarvelox.dat: the module, the title and background pictures with their palettes, and the font sheet,
// each at its offset of the layout; built from the sources under assets/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build_data/fonts.h"
#include "build_data/image.h"
#include "build_data/mod_module.h"
#include "build_data/text_lines.h"

namespace build_data {

inline constexpr std::uint8_t page_ink = 15;  // any non-zero value is ink; 15 shows cream in previews

struct asset_sources {
    source_text score, page_font, secret_font, logo, title, background, icon;
};

// Reads assets/music/tarvelox.score, assets/fonts/*.txt and assets/pictures/*.
asset_sources load_sources(const std::string& assets_dir);

struct built_data {
    compiled_module module;
    picture title, background;
    image font_sheet;
    // Not in the file: the program's icon, drawn with the same painters and the logo's letters.
    picture icon;
    std::vector<std::uint8_t> bytes;
};

// Compiles and checks everything; fails with a build_error naming what broke.
built_data build_data_file(const asset_sources& sources);

// The layout and size of an assembled file.
void check_data_file(const std::vector<std::uint8_t>& bytes, std::size_t module_size);

void write_previews(const built_data& data, const std::string& dir);

}  // namespace build_data
