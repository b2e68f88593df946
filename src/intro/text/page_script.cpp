/*
 * Runs a byte script that mixes characters with control codes, writing one page per call. The
 * position is kept between calls, so each call resumes where the last page ended, and a restart
 * code makes the pages repeat. The pen's place and mode carry over too, so a page starts at the
 * top left only if the script sends it home.
 */
#include "text/page_script.h"

#include "hardware/hardware.h"
#include "hardware/scan_codes.h"
#include "text/page_font.h"
#include "ways_out/ways_out.h"

namespace text {

const std::array<std::uint8_t, 6> key_sequence = {2, 7, 11, 15, 17, 255};

page_script_state page_script;

namespace {

constexpr std::uint16_t line_height = 12;
constexpr std::uint16_t space_advance = 8;
constexpr std::uint8_t end_mark = 255;

}  // namespace

void write_page() {
    for (;;) {
        const std::uint8_t b = page_script.script[page_script.position];
        if (b > 32) {
            draw_glyph(b);
            ++page_script.position;
            continue;
        }
        switch (b) {
            case code::new_line:
                page_pen.y = static_cast<std::uint16_t>(page_pen.y + line_height);
                page_pen.x = 0;
                break;
            case code::home:
                page_pen.x = 0;
                page_pen.y = 0;
                break;
            case code::restart:
                page_script.position = 0;
                // Skips the shared increment below, which would otherwise step over the script's
                // first byte.
                continue;
            case code::end_of_page:
                // The position must end up just past the mark: speak_what_is_shown looks for
                // end_of_page right before it.
                ++page_script.position;
                return;
            case code::proportional:
                page_pen.proportional = 1;
                break;
            case code::fixed:
                page_pen.proportional = 0;
                break;
            case code::key_wait:
                ++page_script.position;
                wait_key_in_sequence();
                continue;
            case ' ':
                // A space advances 8 in both modes, even where fixed glyphs advance 10.
                page_pen.x = static_cast<std::uint16_t>(page_pen.x + space_advance);
                break;
            default:  // 7 and the unused codes
                break;
        }
        ++page_script.position;
    }
}

void wait_key_in_sequence() {
    // The index rises before it is used, so the first wait is for code 7, then 11, 15 and 17; the
    // fifth meets the end mark and wraps to 2.
    ++page_script.key_index;
    if (key_sequence[page_script.key_index] == end_mark) page_script.key_index = 0;
    const std::uint8_t awaited = key_sequence[page_script.key_index];
    for (;;) {
        const std::uint8_t code = hw::read_scan_code();
        if (code == hw::scan_esc) ways_out::shutdown();
        if (code == awaited) return;
    }
}

}  // namespace text
