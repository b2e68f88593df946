// Holding a screen: the title and every page wait here, watching for ESC and SPACE.
#include "display/screen.h"
#include "driver/scenes.h"
#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "ways_out/ways_out.h"

namespace driver {

namespace {

constexpr std::uint16_t page_wait_passes = 2240;

}  // namespace

void page_wait() {
    driver.wait_counter = 0;
    do {
        display::wait_retrace();
        display::wait_retrace();
        const std::uint8_t code = hw::read_scan_code();
        if (code == hw::scan_esc) ways_out::shutdown();
        // Before the pictures are loaded there is nothing for the secret part to show.
        if (code == hw::scan_space && driver.secret_part_ready) secret_part();
        ++driver.wait_counter;
    } while (driver.wait_counter < page_wait_passes);
}

}  // namespace driver
