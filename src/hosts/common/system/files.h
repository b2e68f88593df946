// Files on the system's file system, relative to the current directory, as a host serves them to the
// DOS services: opened for reading only, and only when they are regular files. Each system has its
// own: posix/files.cpp, windows/files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hosts::system {

// A descriptor, or -1 when the file cannot be opened for reading or is no regular file.
int open_file(const char* name);
void seek_file(int descriptor, std::uint32_t position);
// Reads until `count` bytes, the end of the file or an error; returns how many were read.
std::size_t read_file(int descriptor, std::uint8_t* destination, std::size_t count);
void close_file(int descriptor);

}  // namespace hosts::system
