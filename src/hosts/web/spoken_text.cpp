#include "web/spoken_text.h"

#include <cstdint>

#include "web/page_bridge.h"
#include "screen_text.h"
#include "vga.h"

namespace web_program {

namespace {

// What the page was last told: the page script's position just past the page in view (0: none),
// whether the secret part runs and how many bytes of the secret script it has typed.
struct shown_words {
    std::uint32_t page_end = 0;
    std::uint32_t typed = 0;
    bool secret = false;
    bool operator==(const shown_words&) const = default;
};

shown_words told;

}  // namespace

void reset_spoken_text() {
    told = shown_words{};
    hosts::web::give_scripts(run::page_script(), run::secret_script());
}

void speak_what_is_shown() {
    if (hw::vga.mode != hw::graphics_mode) return;
    const run::screen_text shown = run::text_on_screen();
    shown_words now;
    now.secret = shown.secret;
    if (now.secret) {
        now.typed = shown.typed;
    } else if (shown.page_in_view) {
        // While a page is being written, none is in view but the last.
        now.page_end = shown.page_written_end != 0 ? shown.page_written_end : told.page_end;
    }
    if (now == told) return;
    told = now;
    hosts::web::show_words(now.page_end, now.typed, now.secret);
}

}  // namespace web_program
