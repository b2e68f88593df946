#include "common/system/data_lookup.h"

#include <vector>

#include "common/system/data_places.h"
#include "common/system/files.h"

namespace hosts::system {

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
    if (rooted(name) || !absent(name)) return -1;
    const std::string folder = executable_folder_();
    if (folder.empty()) return -1;
    std::vector<std::string> places;
    if (!data_from_bin_.empty()) places.push_back(folder + "/" + data_from_bin_ + "/" + name);
    places.push_back(folder + "/" + name);
    for (const std::string& path : places) {
        const int there = open_path_(path.c_str());
        if (there >= 0) {
            found_[name] = path;
            return there;
        }
        if (!absent(path)) return -1;
    }
    return -1;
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
