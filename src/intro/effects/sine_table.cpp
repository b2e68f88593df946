#include <algorithm>
#include <cmath>

#include "effects/band.h"

namespace effects {

namespace {

// No product 75 sin(2 pi i / 1000) other than at i = 0, 250, 500, 750 lies within 0.0014 of a whole
// number, so double precision gives the exact table; the limit only touches entries 250 and 750.
std::array<std::uint16_t, sine_entries> make_sine_table() {
    std::array<std::uint16_t, sine_entries> table{};
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < sine_entries; ++i) {
        double s = 75.0 * std::sin(2.0 * pi * static_cast<double>(i) / 1000.0);
        // sin(pi) and sin(2 pi) are not exactly zero in floating point; those products are 0.
        if (i % 500 == 0) s = 0.0;
        const long v = 75 + static_cast<long>(std::trunc(s));
        table[i] = static_cast<std::uint16_t>(std::clamp(v, 1L, 149L));
    }
    return table;
}

}  // namespace

const std::array<std::uint16_t, sine_entries> sine_table = make_sine_table();

}  // namespace effects
