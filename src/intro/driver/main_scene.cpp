// The main scene: the background's first showing and reveal, the music, then the pages without end.
#include "display/screen.h"
#include "display/text_layer.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "effects/slide_in.h"
#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "hardware/music_kit.h"
#include "text/page_script.h"
#include "ways_out/ways_out.h"

namespace driver {

void main_scene() {
    display::load_dac_from_target();
    display::display.target = display::display.background_palette;
    // The DAC still holds the title's closing 63s, so the picture is copied in unseen and appears
    // only as the fade runs.
    display::show_background();
    effects::fill_lower_screen();
    display::fade_to_target();
    effects::init_band_phases();
    // Leaves the highlight block with the base block's colours, so the first page's shifted pixels
    // stay invisible until text_fade_in.
    display::text_fade_out();
    effects::slide_in_background();
    hw::music_start();
    ways_out::state.music_started = true;
    driver.secret_part_ready = true;

    for (;;) {
        // draw_glyph writes inked pixels only, so the previous page's letters would remain without
        // this.
        display::clear_text_layer();
        text::write_page();
        display::overlay_text_layer();
        display::text_fade_in();
        page_wait();
        display::text_fade_out();
        // Takes the shifted pixels off the screen; the next overlay would otherwise shift them
        // again.
        display::show_background();
        display::wait_retrace();
        const std::uint8_t code = hw::read_scan_code();
        if (code == hw::scan_space) secret_part();
        if (code == hw::scan_esc) ways_out::shutdown();
    }
}

}  // namespace driver
