/*
 * Finds the folder pictures go into and does the POSIX work of naming, creating and deleting a
 * file there. The search tries the folder set in user-dirs.dirs, then Pictures under HOME, and
 * falls back to the current directory; either of the first two must exist as a folder to be taken.
 * The file functions share no state: a path joined by file_in can go to create_new_file and later
 * to remove_file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "sdl/picture_files.h"
#include "sdl/screenshot.h"

namespace hosts::sdl {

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
        // The key itself ends in a quote, so a line of just those 18 characters passes both text
        // tests; the size test keeps the length below from wrapping.
        if (!text.starts_with(key) || !text.ends_with("\"") || text.size() < key.size() + 1) continue;
        std::string_view value = text.substr(key.size(), text.size() - key.size() - 1);
        std::string path;
        if (value.starts_with("$HOME")) {
            path = home;
            value.remove_prefix(5);
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            // An escaped character is kept without its backslash; a lone backslash at the end
            // stays.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            path += value[i];
        }
        found = path;  // the last one counts, as the shell would have it
    }
    return found;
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

std::string file_in(const std::string& folder, const std::string& name) {
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
}

std::FILE* create_new_file(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so a file another program makes meanwhile
    // is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // The file just created is still empty; removing it leaves no name behind after a failure.
    if (file == nullptr) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

std::tm local_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

}  // namespace hosts::sdl
