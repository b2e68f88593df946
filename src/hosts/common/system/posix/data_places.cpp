/*
 * Answers the data file lookup's questions with POSIX calls. The functions share no state, and a
 * question the system cannot answer gives an empty string.
 */
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "common/system/data_places.h"

namespace hosts::system {

// ENOTDIR counts as absent too: a parent in the path is a plain file, so nothing can lie below it.
// Any other failure, such as EACCES, gives false.
bool absent(const std::string& path) { return ::access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR); }

bool rooted(const char* name) { return name[0] == '/'; }

std::string running_executable_folder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long target without an error and adds no terminator, so a full buffer counts
    // as a failure and n alone gives the length.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    const std::string exe(path.data(), static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string current_folder() {
    std::vector<char> path(4096);
    return ::getcwd(path.data(), path.size()) != nullptr ? std::string(path.data()) : std::string{};
}

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_but_case(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string matching_case(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), &::closedir);
    if (entries == nullptr) return {};
    std::string first;
    while (const dirent* entry = ::readdir(entries.get())) {
        // readdir keeps no useful order, so the smallest match is kept: of Tarvelox.dat and
        // TARVELOX.DAT the second wins, as 'A' (65) sorts before 'a' (97).
        if (same_but_case(leaf, entry->d_name) && (first.empty() || entry->d_name < first)) first = entry->d_name;
    }
    if (first.empty()) return {};
    return slash == std::string::npos ? first : path.substr(0, slash + 1) + first;
}

}  // namespace hosts::system
