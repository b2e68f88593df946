/*
 * Assigns a freshly constructed state to each shared object, so the defaults in the state structs
 * are the single source of the start values.
 */
#include "display/screen.h"
#include "driver/data_file.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "effects/slide_in.h"
#include "text/page_font.h"
#include "text/page_script.h"
#include "text/typewriter.h"
#include "ways_out/ways_out.h"

namespace driver {

void reset_intro_state() {
    driver = driver_state{};
    data_file = data_file_state{};
    // The three buffer references designate screen memory again until load_pictures allocates new
    // blocks.
    display::display = display::display_state{};
    effects::band = effects::band_state{};
    effects::slide = effects::slide_state{};
    text::page_pen = text::page_pen_state{};
    text::page_script = text::page_script_state{};
    text::typewriter = text::typewriter_state{};
    ways_out::state = ways_out::ways_out_state{};
}

}  // namespace driver
