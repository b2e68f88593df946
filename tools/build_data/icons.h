// The program's icons: the top-left square of the icon recipe's canvas at each size a desktop asks for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "build_data/image.h"

namespace build_data {

inline constexpr int icon_side = 128;
inline constexpr std::array<int, 3> icon_sizes = {48, 128, 256};

// 8-bit RGB rows of the icon at `size` pixels square. Sizes that are whole multiples of the drawn
// square repeat its pixels, as the intro's own picture is scaled; smaller ones average what each
// output pixel covers, so the picture keeps its brightness and does not shimmer.
std::vector<std::uint8_t> icon_rgb(const picture& icon, int size);

// DIR/<size>x<size>/apps/tarvelox.png for every size, the layout of an icon theme.
void write_icons(const picture& icon, const std::string& dir);

// The sizes Windows shows a program's icon at, from a list's 16 to Explorer's largest view.
inline constexpr std::array<int, 6> windows_icon_sizes = {16, 24, 32, 48, 64, 256};

// A Windows .ico file holding the icon at each of those sizes, every image stored as PNG.
void write_windows_icon(const picture& icon, const std::string& path);

}  // namespace build_data
