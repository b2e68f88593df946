// What F12's picture asks of the system: where pictures go, a new file and the local time. Each
// system has its own (picture_files_posix.cpp, picture_files_windows.cpp).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace hosts::sdl {

// A file made for writing in binary that was not there before, or null with errno set (EEXIST when
// something already has that name).
// The path of `name` in `folder`, written as the system writes paths: on Windows with backslashes
// only, as its messages and its file dialogs show them.
std::string file_in(const std::string& folder, const std::string& name);
std::FILE* create_new_file(const std::string& path);
void remove_file(const std::string& path);
std::tm local_time(std::time_t when);

}  // namespace hosts::sdl
