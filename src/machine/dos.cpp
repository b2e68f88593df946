#include "hardware/dos.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "dos_state.h"
#include "host.h"
#include "vga.h"
#include "vga_clock.h"
#include "layout.h"

namespace hw {

namespace {

// DOS hands out handles from 5 upward (0..4 are the standard devices).
constexpr std::uint16_t first_handle = 5;
constexpr std::size_t handle_slots = 15;

struct dos_state {
    std::uint8_t al = 0;
    std::array<int, handle_slots> descriptors{};
    std::array<bool, handle_slots> open{};
};

dos_state dos;

int descriptor_of(std::uint16_t handle) {
    if (handle < first_handle || handle >= first_handle + handle_slots) return -1;
    const std::size_t slot = handle - first_handle;
    return dos.open[slot] ? dos.descriptors[slot] : -1;
}

}  // namespace

void reset_dos() { dos = dos_state{}; }

void dos_resize_memory(std::uint16_t) {}

bool dos_allocate(std::uint16_t paragraphs, std::uint8_t** block) {
    // A block is reached through a segment, so every 16-bit offset from it must land in memory we own.
    const std::size_t bytes = std::max<std::size_t>(std::size_t{paragraphs} * 16, segment_bytes);
    std::uint8_t* memory = current_host().allocate(bytes);
    if (memory == nullptr) return true;
    *block = memory;
    return false;
}

bool dos_open_read(const char* name, std::uint16_t* handle) {
    std::size_t slot = 0;
    while (slot < handle_slots && dos.open[slot]) ++slot;
    if (slot == handle_slots) return true;  // too many open files
    const int fd = current_host().files().open(name);
    if (fd < 0) return true;
    dos.descriptors[slot] = fd;
    dos.open[slot] = true;
    *handle = static_cast<std::uint16_t>(first_handle + slot);
    return false;
}

void dos_seek(std::uint16_t handle, std::uint32_t position) {
    const int fd = descriptor_of(handle);
    if (fd >= 0) current_host().files().seek(fd, position);
}

std::uint16_t dos_read(std::uint16_t handle, std::uint8_t* destination, std::uint16_t count) {
    const int fd = descriptor_of(handle);
    if (fd < 0) return 0;
    const std::size_t got = current_host().files().read(fd, destination, count);
    // Bytes that land in screen memory cost what any screen write costs, and show at once.
    std::uint8_t* screen = vga.screen.data();
    if (destination >= screen && destination < screen + layout::screen_bytes && got > 0) {
        ++vga.screen_generation;
        advance(got * access_cost_us);
    }
    return static_cast<std::uint16_t>(got);
}

void dos_close(std::uint16_t handle) {
    const int fd = descriptor_of(handle);
    if (fd < 0) return;
    current_host().files().close(fd);
    dos.open[handle - first_handle] = false;
}

void dos_print(const char* text) {
    const char* end = std::strchr(text, '$');
    const std::size_t count = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
    current_host().console_write(text, count);
    dos.al = '$';
}

void dos_end_process() {
    current_host().end_process(dos.al);
    std::abort();  // a host whose end_process came back is broken; never run on
}

}  // namespace hw
