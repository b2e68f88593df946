// Palette storage order and the brightness measure the colour checks share.
#include "build_data/image.h"

namespace build_data {

std::vector<std::uint8_t> palette::bytes() const {
    std::vector<std::uint8_t> b;
    b.reserve(768);
    for (const auto& k : c) {
        b.push_back(k.r);
        b.push_back(k.g);
        b.push_back(k.b);
    }
    return b;
}

double luminance(const colour& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

}  // namespace build_data
