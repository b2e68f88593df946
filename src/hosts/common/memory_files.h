// Files served from memory by name, as a host hands them to the DOS services: the simulated host's
// and the web host's (whose page fetched the data file once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host.h"

namespace hosts {

using file_bytes = std::map<std::string, std::vector<std::uint8_t>>;

class memory_files : public hw::file_device {
public:
    // Serves `files`, which outlives this object; files added later are served too.
    explicit memory_files(const file_bytes& files) : files_(files) {}

    // A descriptor, or -1 when there is no file of that name.
    int open(const char* name) override;
    void seek(int descriptor, std::uint32_t position) override;
    // Reads up to `count` bytes from the position on; past the end nothing.
    std::size_t read(int descriptor, std::uint8_t* destination, std::size_t count) override;
    void close(int descriptor) override;
    void close_all() { open_.clear(); }

private:
    struct open_file {
        const std::vector<std::uint8_t>* bytes = nullptr;
        std::size_t position = 0;
    };
    const file_bytes& files_;
    std::map<int, open_file> open_;
    int next_descriptor_ = 100;
};

}  // namespace hosts
