#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/system/data_places.h"

namespace hosts::system {

bool absent(const std::string& path) { return ::access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR); }

bool rooted(const char* name) { return name[0] == '/'; }

std::string running_executable_folder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    const std::string exe(path.data(), static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace hosts::system
