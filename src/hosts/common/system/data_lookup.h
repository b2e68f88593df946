// Where the real program (and the capture tool) finds its data file: in the current folder, as the
// original did; where there is none, in the installed data folder, then in the executable's own
// folder. In each folder the exact name comes first, then the name in any case, as DOS found it
// (data_places.h). The first found serves the whole run, so every read of a run comes from the same
// file. What it asks of the file system is each system's own. It is the real program's file device:
// what it opens is read, sought and closed as the system's files (files.h).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host.h"

namespace hosts::system {

class data_lookup final : public hw::file_device {
public:
    // Opens a path for reading as the host does: a descriptor, or -1.
    using opener = std::function<int(const char*)>;

    // `data_from_bin` is the installed data folder relative to the installed executable's folder
    // (empty where the program is not installed so, as on Windows: only its own folder is looked
    // into); `executable_folder` is asked only when the current folder has no such file.
    data_lookup(opener open_path, std::string data_from_bin, std::function<std::string()> executable_folder);

    // A descriptor open for reading, or -1. Only a name that is not there at all is looked for
    // elsewhere: a file that is there but cannot be read fails as it would have.
    int open(const char* name) override;
    void seek(int descriptor, std::uint32_t position) override;
    std::size_t read(int descriptor, std::uint8_t* destination, std::size_t count) override;
    void close(int descriptor) override;
    // Where `name` was found by the last open that found it; empty before that.
    std::string found_path(const std::string& name) const;
    // After an open that found its name nowhere: "no tarvelox.dat in " and the folders searched, in
    // order, separated by ", ". Empty when the last open found it, or found it there but unusable.
    const std::string& not_found() const { return not_found_; }

private:
    // `path` or, where nothing is there at all, the same name in another case in its folder: a
    // descriptor (`opened` then says which path), or -1, with `nothing_there` when neither exists.
    int open_in_place(const std::string& path, std::string& opened, bool& nothing_there);

    opener open_path_;
    std::string data_from_bin_;
    std::function<std::string()> executable_folder_;
    // Name -> the path it was found at.
    std::map<std::string, std::string> found_;
    std::string not_found_;
};

}  // namespace hosts::system
