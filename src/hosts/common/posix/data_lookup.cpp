/*
 * Finds a file for reading by trying its name as given and then two paths below the executable's
 * folder, remembering in found_ the one that opened; a separate helper derives such a folder from
 * Linux's /proc.
 */
#include "posix/data_lookup.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace hw::posix {

namespace {

// After a failed open: true when nothing is there at all (no such file or folder on the way).
bool absent(const std::string& path) { return ::access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR); }

}  // namespace

data_lookup::data_lookup(opener open_path, std::string data_from_bin, std::function<std::string()> executable_folder)
    : open_path_(std::move(open_path)), data_from_bin_(std::move(data_from_bin)),
      executable_folder_(std::move(executable_folder)) {}

int data_lookup::open(const char* name) {
    if (const auto known = found_.find(name); known != found_.end()) return open_path_(known->second.c_str());
    const int here = open_path_(name);
    if (here >= 0) {
        found_[name] = name;
        return here;
    }
    if (name[0] == '/' || !absent(name)) return -1;
    const std::string folder = executable_folder_();
    if (folder.empty()) return -1;
    // With folder /opt/bin, data_from_bin_ ../share and name a.dat, the tries are
    // /opt/bin/../share/a.dat and then /opt/bin/a.dat.
    for (const std::string& path : {folder + "/" + data_from_bin_ + "/" + name, folder + "/" + name}) {
        const int there = open_path_(path.c_str());
        if (there >= 0) {
            found_[name] = path;
            return there;
        }
        if (!absent(path)) return -1;
    }
    return -1;
}

std::string data_lookup::found_path(const std::string& name) const {
    const auto known = found_.find(name);
    return known == found_.end() ? std::string{} : known->second;
}

std::string running_executable_folder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminating zero and cuts a long path silently, so a completely filled
    // buffer counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    const std::string exe(path.data(), static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // For /intro the slash is at 0 and substr would give an empty string, which open takes as an
    // unknown folder; hence the explicit root.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace hw::posix
