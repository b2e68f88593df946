// Full screen, in landscape where the browser lets the page turn it.
import { unlock_audio } from "./sound.js";

const stage = document.getElementById("stage");
const full_button = document.getElementById("full");

export function toggle_full_screen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  stage.requestFullscreen().then(() => {
    // In full screen ESC is the intro's as well: holding it leaves full screen.
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
  }, () => {});
}
full_button.addEventListener("click", () => {
  unlock_audio();
  toggle_full_screen();
  full_button.blur();
});
