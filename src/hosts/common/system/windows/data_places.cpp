/*
 * Answers the data file lookup's questions through the wide Win32 calls, converting paths between
 * UTF-8 and UTF-16 on the way. Nothing is kept between calls.
 */
#include <windows.h>

#include <cctype>

#include "common/system/data_places.h"
#include "common/system/windows/wide_text.h"

namespace hosts::system {

bool absent(const std::string& path) {
    if (::GetFileAttributesW(system::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// \name, /name, C:name and C:\name all leave the current folder.
bool rooted(const char* name) {
    if (name[0] == '\\' || name[0] == '/') return true;
    return std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':';
}

std::string running_executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A result equal to the buffer's size means the path was cut short, so the buffer doubles,
        // from 260 to 520 and on, until it fits.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return system::narrow(path.substr(0, slash));
}

std::string current_folder() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD n = ::GetCurrentDirectoryW(size, path.data());
    // The first call counted the terminator and this one does not, so n is below size on success;
    // otherwise the folder changed to a longer one in between.
    if (n == 0 || n >= size) return {};
    path.resize(n);
    return system::narrow(path);
}

std::string matching_case(const std::string&) { return {}; }

}  // namespace hosts::system
