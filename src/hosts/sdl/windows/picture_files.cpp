/*
 * The Windows side of saving a picture: finds the folder, builds the path, creates or deletes the
 * file and gives the local time. Paths are narrow strings for the callers and are widened just
 * before each file call.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <algorithm>

#include "sdl/picture_files.h"
#include "sdl/screenshot.h"
#include "common/system/windows/wide_text.h"

namespace hosts::sdl {

// The user's Pictures folder as Windows knows it (it may have been moved); else the current folder.
std::string pictures_folder() {
    PWSTR path = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path) == S_OK) {
        const DWORD attributes = ::GetFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folder = system::narrow(path);
    }
    ::CoTaskMemFree(path);
    return folder.empty() ? "." : folder;
}

// An empty folder gets no separator, so the name stays relative; "C:/a" and "b.png" give
// "C:\a\b.png".
std::string file_in(const std::string& folder, const std::string& name) {
    std::string path = folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + name;
}

std::FILE* create_new_file(const std::string& path) {
    const std::wstring wide = system::widen(path);
    // _O_EXCL with _O_CREAT makes the open fail with EEXIST when the name is taken, which
    // save_picture's loop needs to move on to its next number.
    const int fd = ::_wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) {
        ::_close(fd);
        ::_wunlink(wide.c_str());
    }
    return file;
}

void remove_file(const std::string& path) { ::_wunlink(system::widen(path).c_str()); }

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_s(&local, &when);
    return local;
}

}  // namespace hosts::sdl
