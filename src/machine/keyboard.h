// The keyboard controller's data port: the last scan-code byte received. Hosts set it at frame
// boundaries; the intro reads it through read_scan_code.
#pragma once

#include <cstdint>

#include "hardware/scan_codes.h"

namespace hw {

struct keyboard_state {
    std::uint8_t last_byte = 0;
};

extern keyboard_state keyboard;

}  // namespace hw
