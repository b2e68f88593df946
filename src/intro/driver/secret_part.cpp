// The secret part: the moving shaded band and the typewriter, until ESC.
#include "display/screen.h"
#include "display/text_layer.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "text/typewriter.h"

namespace driver {

void secret_part() {
    display::text_fade_out();
    display::show_background();
    effects::draw_band();
    effects::band.row_count = effects::band_rows;
    display::text_fade_in();
    text::typewriter.pen_x = 80;
    text::typewriter.pen_y = 0;

    for (;;) {
        effects::step_band();
        text::type_secret_char();
        display::wait_retrace();
        if (hw::read_scan_code() == hw::scan_esc) shutdown();
    }
}

}  // namespace driver
