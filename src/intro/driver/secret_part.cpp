// The secret part: the moving shaded band and the typewriter, until ESC.
#include "display/screen.h"
#include "display/text_layer.h"
#include "driver/scenes.h"
#include "effects/band.h"
#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "text/typewriter.h"
#include "ways_out/ways_out.h"

namespace driver {

void secret_part() {
    display::text_fade_out();
    display::show_background();
    effects::start_band();
    display::text_fade_in();
    text::start_typewriter();

    for (;;) {
        effects::step_band();
        text::type_secret_char();
        display::wait_retrace();
        if (hw::read_scan_code() == hw::scan_esc) ways_out::shutdown();
    }
}

}  // namespace driver
