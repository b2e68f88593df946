// A PNG file's pixels as 8-bit RGB, whatever its colour type, through libpng's own reader: for the
// suites that check pictures the programs wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

// Empty when the file cannot be read as a PNG.
std::vector<std::uint8_t> decoded_rgb(const std::filesystem::path& path, int& width, int& height);

}  // namespace test_support
