// The frame of the whole run: start-up, the title scene, holding a screen, and the ways out.
#include <algorithm>

#include "display/screen.h"
#include "driver/data_file.h"
#include "driver/scenes.h"
#include "hardware/dos.h"
#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "layout.h"
#include "hardware/music_kit.h"

namespace driver {

const char end_text[] =
    "\n\rHohoo! Intro released 5.11.1993 \n\r"
    "To kontak us, find the secret-bart (tosi hanka-la!) \n\r$";
const char module_failure_message[] = "Data file corrupted ! $";
const char memory_failure_message[] = "Not enough memory to run, sorry. $";

driver_state driver;

namespace {

constexpr std::uint16_t program_paragraphs = 4096;
constexpr std::uint16_t page_wait_passes = 2240;

}  // namespace

void program_entry() {
    hw::dos_resize_memory(program_paragraphs);
    hw::music_setup();
    hw::music_init();
    display::set_graphics_mode();
    if (hw::music_load(data_file_name, layout::module_region_bytes)) error_exit(module_failure_message);
    title_screen();
    load_pictures();
    main_scene();
}

void title_screen() {
    display::load_dac_from_target();
    load_title_picture();
    display::fade_to_target();
    page_wait();
    display::display.target.fill(63);
    display::fade_to_target();
}

void page_wait() {
    driver.wait_counter = 0;
    do {
        display::wait_retrace();
        display::wait_retrace();
        const std::uint8_t code = hw::read_scan_code();
        if (code == hw::scan_esc) shutdown();
        // Before the pictures are loaded there is nothing for the secret part to show.
        if (code == hw::scan_space && driver.secret_part_ready) secret_part();
        ++driver.wait_counter;
    } while (driver.wait_counter < page_wait_passes);
}

void shutdown() {
    display::display.target.fill(0);
    display::fade_to_target();
    if (driver.music_started) hw::music_stop();
    hw::music_release();
    display::set_text_mode();
    hw::dos_print(end_text);
    hw::dos_end_process();
}

void error_exit(const char* message) {
    display::set_text_mode();
    hw::dos_print(message);
    hw::dos_end_process();
}

}  // namespace driver
