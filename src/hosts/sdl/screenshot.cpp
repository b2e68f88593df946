/*
 * Turns an indexed screen and its DAC palette into a PNG on disk and reports the outcome as a path
 * and a one-line message. The file is claimed under a free name first, then filled and closed. A
 * failure at any step leaves saved false, and one after the claim also removes the file.
 */
#include "sdl/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sdl/picture_files.h"
#include "common/png_writer.h"
#include "vga.h"

namespace hosts::sdl {

namespace {

bool write_png(std::FILE* file, const std::array<std::uint8_t, layout::screen_bytes>& screen,
               const std::array<std::uint8_t, layout::palette_bytes>& dac) {
    std::array<std::uint8_t, layout::palette_bytes> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = hw::expand_component(dac[i]);
    std::string error;
    return hosts::png::write(file, {layout::screen_width, layout::screen_height, screen, colours}, hosts::png::packing::marked,
                          error);
}

}  // namespace

saved_picture save_picture(const std::string& folder, const std::array<std::uint8_t, layout::screen_bytes>& screen,
                           const std::array<std::uint8_t, layout::palette_bytes>& dac, std::time_t when) {
    saved_picture out;
    const std::tm local = local_time(when);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = file_in(folder, std::string("tarvelox-") + stamp);
    std::FILE* file = nullptr;
    // Creating the file is itself the test for a free name. The second try ends in -2 and the last
    // in -999; an error other than EEXIST ends the search at once.
    for (int n = 1; n < 1000 && file == nullptr; ++n) {
        out.path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        file = create_new_file(out.path);
        if (file == nullptr && errno != EEXIST) break;
    }
    if (file == nullptr) {
        out.message = "cannot save the picture in " + folder + ": " + std::strerror(errno);
        return out;
    }
    const bool written = write_png(file, screen, dac);
    const int write_error = std::ferror(file) != 0 ? errno : 0;
    // fclose comes first so that it runs even after a failed write: it flushes the last buffered
    // bytes, which can fail too, and Windows would not delete a file still open.
    if (std::fclose(file) != 0 || !written || write_error != 0) {
        const int why = write_error != 0 ? write_error : errno;
        remove_file(out.path);
        out.message = "cannot save the picture as " + out.path + ": " + (why != 0 ? std::strerror(why) : "the PNG could not be written");
        return out;
    }
    out.saved = true;
    out.message = "picture saved as " + out.path;
    return out;
}

}  // namespace hosts::sdl
