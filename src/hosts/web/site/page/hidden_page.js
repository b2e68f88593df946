// A hidden page pauses: the intro stands at its next frame boundary (the page's pause, through the
// frame pacer) and the sound output stops; both go on together, from where they were, once the
// page is seen again. A pause the visitor asked for stays.
import { release_held_keys } from "./keyboard.js";
import { set_paused } from "./pause.js";
import { audio_context } from "./sound.js";
import { intro, status } from "./state.js";

let hidden_pause = false;
let sound_suspended = false;
export function visibility_changed() {
  if (intro === null) return;
  if (document.visibilityState === "hidden") {
    release_held_keys();
    if (!status.paused && status.screen === "graphics") {
      hidden_pause = true;
      set_paused(true);
    }
    sound_suspended = audio_context !== null && audio_context.state === "running";
    if (sound_suspended) audio_context.suspend();
  } else {
    if (sound_suspended && audio_context !== null) audio_context.resume();
    sound_suspended = false;
    if (hidden_pause) {
      hidden_pause = false;
      set_paused(false);
    }
  }
}
document.addEventListener("visibilitychange", visibility_changed);
