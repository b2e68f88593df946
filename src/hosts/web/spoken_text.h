// The words the intro shows as pictures, for the page's live region: the lines of the text page on
// the screen while its text is in view, and the secret text line by line as it is typed. The web
// program reads them from the intro's own scripts and their positions, as only a program's main may
// look at the intro; its host merely calls it at each frame boundary.
#pragma once

namespace web_program {

// Before a run: nothing has been said.
void reset_spoken_text();
// At a frame boundary: says what came into view, takes back what left it.
void speak_what_is_shown();

}  // namespace web_program
