/*
 * Answers from the intro's live state and the DAC: the spans view the intro's own scripts, and
 * text_on_screen works out its answer anew on each call.
 */
#include "screen_text.h"

#include <algorithm>

#include "display/text_layer.h"
#include "effects/band.h"
#include "text/page_script.h"
#include "text/typewriter.h"
#include "vga.h"

namespace run {

std::span<const std::uint8_t> page_script() { return text::page_script.script; }

std::span<const std::uint8_t> secret_script() { return text::typewriter.script; }

screen_text text_on_screen() {
    screen_text now;
    now.secret = effects::band.row_count == effects::band_rows;
    now.typed = text::typewriter.position;
    const auto& dac = hw::vga.dac;
    const auto highlight = dac.begin() + display::highlight_block_offset;
    // A single differing byte is enough to count as in view.
    now.page_in_view =
        !std::equal(highlight, highlight + display::block_bytes, dac.begin() + display::base_block_offset);
    const auto script = text::page_script.script;
    const std::size_t position = text::page_script.position;
    // The lower bound keeps position - 1 from wrapping at 0, the upper one keeps the read inside
    // the script.
    if (position > 0 && position <= script.size() && script[position - 1] == text::code::end_of_page)
        now.page_written_end = static_cast<std::uint32_t>(position);
    return now;
}

}  // namespace run
