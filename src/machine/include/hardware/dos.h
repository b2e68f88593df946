// The DOS services the intro uses: memory, file reads, "$"-terminated console output, end of process.
#pragma once

#include <cstdint>

namespace hw {

// Function 0x4A; the result is ignored by the intro, so there is none.
void dos_resize_memory(std::uint16_t paragraphs);
// Function 0x48. Returns the carry flag: false on success with the block in *block.
bool dos_allocate(std::uint16_t paragraphs, std::uint8_t** block);
// Function 0x3D with access code 0. Returns the carry flag; the handle goes to *handle.
bool dos_open_read(const char* name, std::uint16_t* handle);
// Function 0x42, method 0: absolute position from the start of the file.
void dos_seek(std::uint16_t handle, std::uint32_t position);
// Function 0x3F. Returns the bytes read; past the end of the file the destination keeps what it held.
std::uint16_t dos_read(std::uint16_t handle, std::uint8_t* destination, std::uint16_t count);
// Function 0x3E.
void dos_close(std::uint16_t handle);
// Function 0x09: prints up to, not including, the first "$". Leaves "$" (36) in AL.
void dos_print(const char* text);
// Function 0x4C with the status AL holds: 36 after a print.
[[noreturn]] void dos_end_process();

}  // namespace hw
