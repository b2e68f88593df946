// What the data file's lookup asks of the file system; each system answers in a file of its own
// (posix/data_places.cpp, windows/data_places.cpp).
#pragma once

#include <string>

namespace hosts::system {

// After a failed open: true when nothing at all is at the path (no such file, nor a folder on the
// way to it).
bool absent(const std::string& path);
// True when the name does not hang from the current folder.
bool rooted(const char* name);
// The folder of the running executable, or empty when the system cannot say.
std::string running_executable_folder();

}  // namespace hosts::system
