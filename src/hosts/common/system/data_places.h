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
// The current folder as a whole path, or empty when the system cannot say.
std::string current_folder();
// After `path` was found absent: the path of an entry in its folder whose name differs from its last
// part only in the case of ASCII letters, as DOS compared names (a file from a DOS archive is
// TARVELOX.DAT); the first in byte order when there are several, so a run always takes the same one.
// Empty when there is none, or where the system's own names ignore case (Windows): there the open
// has already looked.
std::string matching_case(const std::string& path);

}  // namespace hosts::system
