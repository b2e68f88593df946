// The start of the run: the program entry and the title scene.
#include "display/screen.h"
#include "driver/data_file.h"
#include "driver/scenes.h"
#include "hardware/dos.h"
#include "hardware/music_kit.h"
#include "layout.h"
#include "ways_out/ways_out.h"

namespace driver {

driver_state driver;

namespace {

constexpr std::uint16_t program_paragraphs = 4096;

}  // namespace

void program_entry() {
    hw::dos_resize_memory(program_paragraphs);
    hw::music_setup();
    hw::music_init();
    display::set_graphics_mode();
    check_data_file();
    if (hw::music_load(layout::data_file_name, layout::module_region_bytes))
        ways_out::error_exit(ways_out::data_file_failure_message);
    title_screen();
    load_pictures();
    main_scene();
}

void title_screen() {
    // The target palette starts out all zeros, so this blacks out the DAC and the title can be
    // read straight into screen memory unseen until the fade brings up its colours.
    display::load_dac_from_target();
    load_title_picture();
    display::fade_to_target();
    page_wait();
    // 63 is the highest value a VGA DAC component takes, so the title leaves by fading to white.
    display::display.target.fill(63);
    display::fade_to_target();
}

}  // namespace driver
