// The program's icons: the top-left square of the icon recipe's canvas at each size a desktop asks for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace build_data {

inline constexpr int icon_side = 128;
inline constexpr std::array<int, 3> icon_sizes = {48, 128, 256};

// 8-bit RGB rows of the icon at `size` pixels square. Sizes that are whole multiples of the drawn
// square repeat its pixels, as the intro's own picture is scaled; smaller ones average what each
// output pixel covers, so the picture keeps its brightness and does not shimmer.
std::vector<std::uint8_t> icon_rgb(const picture& icon, int size);

// DIR/<size>x<size>/apps/tarvelox.png for every size, the layout of an icon theme.
void write_icons(const picture& icon, const std::string& dir);

}  // namespace build_data
