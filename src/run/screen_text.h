// The words the intro shows as pictures, as a host may ask for them at a frame boundary (the page's
// live region): the built-in scripts, and where the intro stands in them. The one query about the
// intro's insides a host may make; it changes nothing.
#pragma once

#include <cstdint>
#include <span>

namespace run {

// The scripts the intro writes from: its text pages' (control codes among the words) and the secret
// part's.
std::span<const std::uint8_t> page_script();
std::span<const std::uint8_t> secret_script();

struct screen_text {
    // The secret part runs: its band moves on every row, and the first `typed` bytes of its script
    // are on the screen.
    bool secret = false;
    std::uint32_t typed = 0;
    // Text laid over the background is in view: the highlight block shows other colours than the base
    // block, from the first step of its fade-in to the last of its fade-out.
    bool page_in_view = false;
    // The page script's position just past the end of the page written last; 0 while a page is being
    // written (or none was).
    std::uint32_t page_written_end = 0;
};

screen_text text_on_screen();

}  // namespace run
