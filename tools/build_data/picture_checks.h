// What the pictures must be for the intro: colours it fades, the text area, the highlight lift, the band.
#pragma once

#include <string>

#include "build_data/image.h"

namespace build_data {

// Each highlight colour 32+i must be at least this much brighter (luminance, DAC units 0..63) than its
// base colour 16+i: over a fifth of the scale, so page text reads even over the setting sun.
inline constexpr double highlight_lift_minimum = 14.0;

// Every pixel in 0..79 (the colours the fader brings in) and every palette component in 0..63.
void check_picture_colours(const picture& p, const std::string& name);

// The title in colours 0..59 only: the intro blacks those in the DAC before it reads the picture into
// screen memory, while 60..79 keep the adapter's own colours until the first fader pass, so a title
// pixel in them would show before the fade from black.
void check_title(const picture& p, const std::string& name);

// Rows 24..178, columns 0..316 in the base block; highlight block brighter than the base block by the
// lift minimum; band columns 0..75 in colours whose +16 shift is designed (16..31 or 48..63); the
// columns the slide-in trails (124..126 of rows 179..198) in the bottom-left colour, so no trail shows.
void check_background(const picture& p, const std::string& name);

}  // namespace build_data
