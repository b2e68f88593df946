/*
 * Shows and hides text by changing pixel indices once and then fading only the palette. The text
 * layer serves as a mask: its non-zero bytes pick the screen pixels to shift.
 */
#include "display/text_layer.h"

#include <algorithm>

#include "display/screen.h"
#include "hardware/hardware.h"
#include "layout.h"

namespace display {

void overlay_text_layer() {
    for (std::uint16_t offset = 0; offset < layout::screen_bytes; ++offset) {
        if (display.text_layer[offset] == 0) continue;
        const std::uint8_t v = hw::screen_read(offset);
        // Adds to what the screen holds, so 20 becomes 36 but a second pass would make it 52; the
        // background must be copied back before each overlay.
        hw::screen_write(offset, static_cast<std::uint8_t>(v + colour_shift));
    }
}

namespace {

// Starts the highlight block at `from` and fades it to `to`, both blocks of the background palette.
void fade_highlight_block(std::size_t from, std::size_t to) {
    const auto& source = display.background_palette;
    std::copy_n(source.begin() + from, block_bytes, display.current.begin() + highlight_block_offset);
    std::copy_n(source.begin() + to, block_bytes, display.target.begin() + highlight_block_offset);
    fade_to_target();
}

}  // namespace

void text_fade_in() { fade_highlight_block(base_block_offset, highlight_block_offset); }

void text_fade_out() { fade_highlight_block(highlight_block_offset, base_block_offset); }

}  // namespace display
