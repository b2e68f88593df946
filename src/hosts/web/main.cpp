// The intro in a page: the data file fetched once, then runs one after another, each from a fresh
// machine, with the offer to start again after each end.
#include <emscripten.h>

#include <cstdint>

#include "layout.h"
#include "web/page_bridge.h"
#include "web/page_host.h"
#include "run_intro.h"
#include "web/spoken_text.h"

namespace {

hosts::web::page_host host;

}  // namespace

extern "C" {

// The page's key events, as the keyboard controller's byte.
EMSCRIPTEN_KEEPALIVE void web_key_byte(int byte) { host.pacer().queue_key_byte(static_cast<std::uint8_t>(byte)); }

// The page's pause: the run stands at its next frame boundary until the page lets it go.
EMSCRIPTEN_KEEPALIVE void web_pause(int paused) {
    if (paused != 0) {
        host.pacer().pause();
    } else {
        host.pacer().resume();
    }
}

// The page's canvas has another size: the picture on it is drawn anew at that size.
EMSCRIPTEN_KEEPALIVE void web_redraw() { host.redraw(); }

// The picture on the canvas for "Save picture": 64000 indexes, then the DAC's 768 components.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_shown_picture() { return host.shown_picture(); }

}

int main() {
    // A file that cannot be had is a file that is not there: the intro says what it says then.
    if (auto bytes = hosts::web::fetch_data_file(layout::data_file_name)) host.add_file(layout::data_file_name, std::move(*bytes));
    host.watch_frames(web_program::speak_what_is_shown);
    for (;;) {
        host.begin_run();
        web_program::reset_spoken_text();
        run::run_intro(host);
        hosts::web::wait_start_again();
    }
}
