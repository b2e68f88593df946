// Assembly of tarvelox.dat and its previews.
#include "build_data/data_file.h"

#include <filesystem>
#include <fstream>

#include "build_data/build_error.h"
#include "layout.h"
#include "build_data/picture_checks.h"
#include "build_data/preview_png.h"
#include "build_data/recipe.h"

namespace build_data {

namespace {

// The name stored with the text is always "assets/" plus the relative path, whatever directory was
// given, so an error found in the logo art reads "assets/pictures/logo.txt:LINE: ..." even when
// dir lies elsewhere.
source_text load(const std::string& dir, const std::string& relative) {
    const std::string path = dir + "/" + relative;
    return split_source("assets/" + relative, read_file(path));
}

// Overwrites bytes in place and never grows the buffer, so out must already reach offset plus the
// size of what.
void place(std::vector<std::uint8_t>& out, std::size_t offset, const std::vector<std::uint8_t>& what) {
    std::copy(what.begin(), what.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The size of each letter in the logo art; read_blocks rejects a letter with any other row count
// or width.
constexpr int logo_rows = 10, logo_width = 8;

}  // namespace

// The values fill the struct by position and all share one type, so this order must match the
// member order of asset_sources; two swapped entries would still compile.
asset_sources load_sources(const std::string& dir) {
    return {load(dir, "music/tarvelox.score"),  load(dir, "fonts/page_font.txt"), load(dir, "fonts/secret_font.txt"),
            load(dir, "pictures/logo.txt"),     load(dir, "pictures/title.recipe"),
            load(dir, "pictures/background.recipe"), load(dir, "pictures/icon.recipe")};
}

// Sources are parsed before anything is drawn from them: the recipes need the page font and the
// logo letters, and the font sheet needs both fonts. Each check throws, so a broken part stops the
// build before any bytes are assembled.
built_data build_data_file(const asset_sources& src) {
    built_data d;
    d.module = compile_module(src.score);
    auto page = parse_page_font(src.page_font);
    auto secret = parse_secret_font(src.secret_font);
    d.font_sheet = draw_font_sheet(page, secret, page_ink);
    check_font_sheet(d.font_sheet, secret.style, "font sheet");
    auto letters = parse_letter_art(src.logo, logo_rows, logo_width);
    d.title = run_recipe(src.title, page, letters);
    check_picture_colours(d.title, "title picture");
    check_title(d.title, "title picture");
    d.background = run_recipe(src.background, page, letters);
    check_picture_colours(d.background, "background picture");
    check_background(d.background, "background picture");
    d.icon = run_recipe(src.icon, page, letters);
    // Sizes the buffer to the whole file before the first place call, and leaves zeros wherever no
    // part is laid.
    d.bytes.assign(layout::data_file_bytes, 0);
    place(d.bytes, layout::module_offset, d.module.bytes);
    place(d.bytes, layout::title_picture_offset, d.title.pixels.px);
    place(d.bytes, layout::title_palette_offset, d.title.colours.bytes());
    place(d.bytes, layout::background_picture_offset, d.background.pixels.px);
    place(d.bytes, layout::background_palette_offset, d.background.colours.bytes());
    place(d.bytes, layout::font_sheet_offset, d.font_sheet.px);
    check_data_file(d.bytes, d.module.bytes.size());
    return d;
}

// The file size must match exactly. The module may fill the space up to the title picture's
// offset, so a size equal to that offset passes and one byte more fails.
void check_data_file(const std::vector<std::uint8_t>& bytes, std::size_t module_size) {
    if (bytes.size() != layout::data_file_bytes)
        throw build_error("tarvelox.dat: " + std::to_string(bytes.size()) + " bytes, not " +
                          std::to_string(layout::data_file_bytes));
    if (module_size > layout::title_picture_offset)
        throw build_error("tarvelox.dat: the module's " + std::to_string(module_size) +
                          " bytes run into the title picture at " + std::to_string(layout::title_picture_offset));
}

void write_previews(const built_data& d, const std::string& dir) {
    std::filesystem::create_directories(dir);
    write_png(dir + "/title.png", screen_width, screen_height, to_rgb(d.title.pixels, d.title.colours, 1, screen_height));
    write_png(dir + "/background.png", screen_width, screen_height,
              to_rgb(d.background.pixels, d.background.colours, 1, screen_height));
    // Both fonts live in rows 0..105; shown three times larger through the background palette, where the
    // page ink is cream and the secret font shows its own colours on its transparent 22.
    constexpr int sheet_rows = 108, scale = 3;
    // One picture row becomes three in the output, so the 108 rows give an image 324 pixels high.
    write_png(dir + "/font-sheet.png", screen_width * scale, sheet_rows * scale,
              to_rgb(d.font_sheet, d.background.colours, scale, sheet_rows));
    // palette_swatch sets w and h to the size of the swatch it returns, so each swatch is written
    // before the next call replaces them.
    int w = 0, h = 0;
    auto swatch = palette_swatch(d.title.colours, 20, w, h);
    write_png(dir + "/palette-title.png", w, h, swatch);
    swatch = palette_swatch(d.background.colours, 20, w, h);
    write_png(dir + "/palette-background.png", w, h, swatch);
    std::ofstream(dir + "/module.txt") << describe_module(d.module);
}

}  // namespace build_data
