// Full screen, in landscape where the browser lets the page turn it. Offered only where the browser
// has it to give: not where it has none for an element (an iPhone), nor in a frame not allowed it,
// nor once it has refused a request made on a click or a key (a headless browser).
import { unlock_audio } from "./sound.js";

const stage = document.getElementById("stage");
const full_button = document.getElementById("full");

let offered = document.fullscreenEnabled === true && typeof stage.requestFullscreen === "function";
full_button.hidden = !offered;

export function toggle_full_screen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  if (!offered) return;
  stage.requestFullscreen().then(() => {
    // In full screen ESC is the intro's as well: holding it leaves full screen.
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
  }, () => {
    offered = false;
    full_button.hidden = true;
  });
}
full_button.addEventListener("click", () => {
  unlock_audio();
  toggle_full_screen();
});
