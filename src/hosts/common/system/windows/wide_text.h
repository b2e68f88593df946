// Windows speaks UTF-16; the program keeps its paths in UTF-8. The two conversions between them.
#pragma once

#include <string>
#include <string_view>

namespace hosts::system {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace hosts::system
