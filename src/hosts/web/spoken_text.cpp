#include "spoken_text.h"

#include <algorithm>
#include <cstdint>

#include "effects/band.h"
#include "page_bridge.h"
#include "text/page_script.h"
#include "text/typewriter.h"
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

// True while the highlight block shows other colours than the base block: text laid over the
// background is in view, from the first step of its fade-in to the last of its fade-out.
bool text_in_view() {
    const auto& dac = hw::vga.dac;
    return !std::equal(dac.begin() + 3 * 32, dac.begin() + 3 * 48, dac.begin() + 3 * 16);
}

}  // namespace

void reset_spoken_text() {
    told = shown_words{};
    hw::web::give_scripts(text::page_script.script, text::typewriter.script);
}

void speak_what_is_shown() {
    if (hw::vga.mode != 0x13) return;
    shown_words now;
    // The secret part has begun once its band moves on every row.
    now.secret = effects::band.row_count == effects::band_rows;
    if (now.secret) {
        now.typed = text::typewriter.position;
    } else if (text_in_view()) {
        // The page just written ends right before the position; while one is being written, none
        // is in view but the last.
        const auto script = text::page_script.script;
        const std::size_t position = text::page_script.position;
        const bool written = position > 0 && position <= script.size() &&
                             script[position - 1] == text::code::end_of_page;
        now.page_end = written ? static_cast<std::uint32_t>(position) : told.page_end;
    }
    if (now == told) return;
    told = now;
    hw::web::show_words(now.page_end, now.typed, now.secret);
}

}  // namespace web_program
