#include "screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "vga.h"

namespace hw::sdl {

namespace {

bool is_folder(const std::string& path) {
    struct stat about {};
    return !path.empty() && ::stat(path.c_str(), &about) == 0 && S_ISDIR(about.st_mode);
}

// XDG_PICTURES_DIR="..." from user-dirs.dirs: a quoted path, absolute or starting with $HOME.
std::string configured_pictures(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = config != nullptr && *config != '\0' ? config : home + "/.config";
    std::ifstream in(folder + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(in, line)) {
        std::string_view text = line;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        if (!text.starts_with(key) || !text.ends_with("\"") || text.size() < key.size() + 1) continue;
        std::string_view value = text.substr(key.size(), text.size() - key.size() - 1);
        std::string path;
        if (value.starts_with("$HOME")) {
            path = home;
            value.remove_prefix(5);
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            path += value[i];
        }
        found = path;  // the last one counts, as the shell would have it
    }
    return found;
}

bool write_png(std::FILE* file, const std::array<std::uint8_t, layout::screen_bytes>& screen,
               const std::array<std::uint8_t, layout::palette_bytes>& dac) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = layout::screen_width;
    image.height = layout::screen_height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    std::array<std::uint8_t, layout::palette_bytes> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = expand_component(dac[i]);
    const bool written = png_image_write_to_stdio(&image, file, 0, screen.data(), layout::screen_width, colours.data()) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace

std::string pictures_folder() {
    const char* home_env = std::getenv("HOME");
    const std::string home = home_env != nullptr ? home_env : "";
    if (!home.empty()) {
        if (const std::string configured = configured_pictures(home); is_folder(configured)) return configured;
        if (is_folder(home + "/Pictures")) return home + "/Pictures";
    }
    return ".";
}

saved_picture save_picture(const std::string& folder, const std::array<std::uint8_t, layout::screen_bytes>& screen,
                           const std::array<std::uint8_t, layout::palette_bytes>& dac, std::time_t when) {
    saved_picture out;
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "tarvelox-" + stamp;
    int fd = -1;
    for (int n = 1; n < 1000 && fd < 0; ++n) {
        out.path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        fd = ::open(out.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        out.message = "cannot save the picture in " + folder + ": " + std::strerror(errno);
        return out;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(out.path.c_str());
        out.message = "cannot save the picture in " + folder + ": " + std::strerror(errno);
        return out;
    }
    const bool written = write_png(file, screen, dac);
    const int write_error = std::ferror(file) != 0 ? errno : 0;
    if (std::fclose(file) != 0 || !written || write_error != 0) {
        const int why = write_error != 0 ? write_error : errno;
        ::unlink(out.path.c_str());
        out.message = "cannot save the picture as " + out.path + ": " + (why != 0 ? std::strerror(why) : "the PNG could not be written");
        return out;
    }
    out.saved = true;
    out.message = "picture saved as " + out.path;
    return out;
}

}  // namespace hw::sdl
