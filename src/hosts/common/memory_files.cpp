/*
 * Hands out descriptors for byte vectors in a borrowed map and keeps a read position for each, so
 * two opens of one name read independently; a descriptor that is not open reads nothing, and seek
 * and close ignore it.
 */
#include "common/memory_files.h"

#include <algorithm>

namespace hosts {

int memory_files::open(const char* name) {
    const auto it = files_.find(name);
    if (it == files_.end()) return -1;
    const int descriptor = next_descriptor_++;
    open_[descriptor] = {&it->second, 0};
    return descriptor;
}

void memory_files::seek(int descriptor, std::uint32_t position) {
    if (const auto it = open_.find(descriptor); it != open_.end()) it->second.position = position;
}

std::size_t memory_files::read(int descriptor, std::uint8_t* destination, std::size_t count) {
    const auto it = open_.find(descriptor);
    if (it == open_.end()) return 0;
    auto& f = it->second;
    const std::size_t size = f.bytes->size();
    // seek() stores any position unchecked, so this test also keeps the subtraction below from
    // wrapping round.
    if (f.position >= size) return 0;
    // Only a position inside the file makes a pointer: an empty file's bytes have none at all.
    const std::size_t n = std::min(count, size - f.position);
    std::copy_n(f.bytes->data() + f.position, n, destination);
    f.position += n;
    return n;
}

void memory_files::close(int descriptor) { open_.erase(descriptor); }

}  // namespace hosts
