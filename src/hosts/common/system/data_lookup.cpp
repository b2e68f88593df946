/*
 * Opens data files by name, looking in the current folder, then in the one reached from the
 * executable's folder by data_from_bin_, then beside the executable. open() tries each place
 * through open_in_place() and moves on only when nothing is there; a file that exists but will not
 * open ends the search. A path that worked is kept in found_, where later opens of the same name
 * and found_path() take it from. When every place comes up empty, not_found_ holds a line naming
 * the folders searched.
 */
#include "common/system/data_lookup.h"

#include <algorithm>
#include <vector>

#include "common/system/data_places.h"
#include "common/system/files.h"

namespace hosts::system {

namespace {

// The folder `path` names its file in, for the note of a file found nowhere.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // A file directly under the root keeps the slash as its folder: "/a.dat" gives "/", not an
    // empty string.
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// `folder` joined with a relative path whose leading ".." steps climb out of it, as the note shows
// the installed data folder (/usr/bin and ../share/tarvelox: /usr/share/tarvelox).
std::string joined(std::string folder, std::string relative) {
    // Each turn drops one folder and one "../". At "/" the folder stays "/", and a folder with no
    // separator ends the loop with the remaining steps left in `relative`.
    while (relative.rfind("../", 0) == 0 && folder.find_last_of("/\\") != std::string::npos) {
        const auto slash = folder.find_last_of("/\\");
        folder = slash == 0 ? folder.substr(0, 1) : folder.substr(0, slash);
        relative.erase(0, 3);
    }
    if (relative.empty()) return folder;
    return folder.back() == '/' || folder.back() == '\\' ? folder + relative : folder + "/" + relative;
}

}  // namespace

data_lookup::data_lookup(opener open_path, std::string data_from_bin, std::function<std::string()> executable_folder)
    : open_path_(std::move(open_path)), data_from_bin_(std::move(data_from_bin)),
      executable_folder_(std::move(executable_folder)) {}

// Returns a descriptor, or -1 with `nothing_there` telling the two failures apart: true when
// neither the exact path nor another spelling of it exists, false when something is there but
// could not be opened. `opened` is set only on success.
int data_lookup::open_in_place(const std::string& path, std::string& opened, bool& nothing_there) {
    nothing_there = false;
    const int exact = open_path_(path.c_str());
    if (exact >= 0) {
        opened = path;
        return exact;
    }
    if (!absent(path)) return -1;
    const std::string other = matching_case(path);
    if (other.empty()) {
        nothing_there = true;
        return -1;
    }
    const int fd = open_path_(other.c_str());
    if (fd >= 0) opened = other;
    return fd;
}

int data_lookup::open(const char* name) {
    // Cleared on each call, so the note speaks for the latest open only and stays empty when a
    // file was there but refused to open.
    not_found_.clear();
    // A remembered path is final: if it no longer opens, the failure is returned and no new search
    // begins.
    if (const auto known = found_.find(name); known != found_.end()) return open_path_(known->second.c_str());
    std::string opened;
    bool nothing_there = false;
    // Remembers the path under the name asked for, so `opened` must be filled before this is
    // called.
    const auto found = [&](int fd) {
        found_[name] = opened;
        return fd;
    };
    const int here = open_in_place(name, opened, nothing_there);
    if (here >= 0) return found(here);
    if (!nothing_there) return -1;
    const std::string current = current_folder();
    std::vector<std::string> searched{rooted(name) ? folder_of(name) : current.empty() ? "." : current};
    // Each folder named once: a program started from its own folder looked there first and last.
    const auto missing = [&] {
        not_found_ = std::string("no ") + name + " in ";
        for (std::size_t i = 0; i < searched.size(); ++i) {
            if (std::find(searched.begin(), searched.begin() + static_cast<std::ptrdiff_t>(i), searched[i]) !=
                searched.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            not_found_ += (i == 0 ? "" : ", ") + searched[i];
        }
        return -1;
    };
    // A rooted name says exactly where its file is, so the other folders are not tried.
    if (rooted(name)) return missing();
    const std::string folder = executable_folder_();
    if (folder.empty()) return missing();
    std::vector<std::string> places;
    if (!data_from_bin_.empty()) {
        // The path to open keeps its ".." steps for the system to resolve; only the folder listed
        // for the note is shortened.
        places.push_back(folder + "/" + data_from_bin_ + "/" + name);
        searched.push_back(joined(folder, data_from_bin_));
    }
    places.push_back(folder + "/" + name);
    searched.push_back(folder);
    for (const std::string& path : places) {
        const int there = open_in_place(path, opened, nothing_there);
        if (there >= 0) return found(there);
        if (!nothing_there) return -1;
    }
    return missing();
}

void data_lookup::seek(int descriptor, std::uint32_t position) { seek_file(descriptor, position); }

std::size_t data_lookup::read(int descriptor, std::uint8_t* destination, std::size_t count) {
    return read_file(descriptor, destination, count);
}

void data_lookup::close(int descriptor) { close_file(descriptor); }

std::string data_lookup::found_path(const std::string& name) const {
    const auto known = found_.find(name);
    return known == found_.end() ? std::string{} : known->second;
}

}  // namespace hosts::system
