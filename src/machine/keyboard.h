// The keyboard controller's data port: the last scan-code byte received. Every host puts its bytes
// in through receive_key_byte, at frame boundaries; the intro reads the port through read_scan_code.
#pragma once

#include <cstdint>

#include "hardware/scan_codes.h"

namespace hw {

// The controller receives `byte` from the keyboard: the port holds it until the next one.
void receive_key_byte(std::uint8_t byte);
// What the port holds, seen from the host side: unlike read_scan_code it costs no virtual time and is
// not observed.
std::uint8_t held_key_byte();

}  // namespace hw
