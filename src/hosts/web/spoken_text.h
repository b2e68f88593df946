// The words the intro shows as pictures, for the page's live region: the lines of the text page on
// the screen while its text is in view, and the secret text line by line as it is typed. It asks the
// run what the screen shows (screen_text.h) and tells the page what changed; the page host calls it
// at each frame boundary.
#pragma once

namespace web_program {

// Before a run: nothing has been said.
void reset_spoken_text();
// At a frame boundary: says what came into view, takes back what left it.
void speak_what_is_shown();

}  // namespace web_program
