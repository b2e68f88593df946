/*
 * Hands out the queued answers before asking the page for keys.
 */
#include "web/page_console.h"

#include "web/page_bridge.h"

namespace hosts::web {

int page_console::read_key() {
    if (!answers_.empty()) {
        const char key = answers_.front();
        answers_.pop_front();
        // Unsigned first, so a byte above 127 does not come out negative.
        return static_cast<unsigned char>(key);
    }
    return wait_console_key();
}

void page_console::write(std::string_view text) { write_text(text.data(), text.size()); }

}  // namespace hosts::web
