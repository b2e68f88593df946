// Touch: the touch bar's layout once the page has seen a touch or a coarse pointer; a tap on the
// picture is a tap of SPACE. For every visitor the End button is a tap of ESC, Secret part one of SPACE.
import { page_shown } from "./first_look.js";
import { intro_keys, send_key } from "./keyboard.js";
import { crt_canvas, place_picture, view } from "./picture.js";
import { sound_held, unlock_audio } from "./sound.js";
import { intro, root, status } from "./state.js";

export const escape_button = document.getElementById("escape");
export const secret_button = document.getElementById("secret");

const scan_esc = 0x01;
const scan_space = 0x39;
const release = 0x80;

function touch_seen() {
  if (status.touch) return;
  status.touch = true;
  root.classList.add("touch");
  if (status.screen === "graphics") page_shown();
  place_picture();
}
const coarse = matchMedia("(pointer: coarse)");
if (coarse.matches) touch_seen();
coarse.addEventListener("change", () => { if (coarse.matches) touch_seen(); });

window.addEventListener("pointerdown", (event) => {
  if (event.pointerType === "touch" || event.pointerType === "pen") touch_seen();
  // The first click or tap of an embedded page only lets the sound out (and, as any click, gives the
  // frame the keyboard).
  if (sound_held()) {
    unlock_audio();
    return;
  }
  unlock_audio();
  // A tap on the picture is a tap of SPACE: the intro's own rules say what it does (the title
  // ignores it, a page opens the secret part).
  const on_picture = event.target === view || event.target === crt_canvas;
  if (on_picture && event.pointerType !== "mouse" && intro !== null && status.screen === "graphics") {
    send_key("Space", scan_space, true);
    const picture = event.target;
    const lift = () => {
      picture.removeEventListener("pointerup", lift);
      picture.removeEventListener("pointercancel", lift);
      if (intro_keys.codes.has("Space")) send_key("Space", scan_space | release, false);
    };
    picture.addEventListener("pointerup", lift);
    picture.addEventListener("pointercancel", lift);
  }
}, true);
// On an iPhone the act that may let the sound out is a tap's end, not its start.
for (const type of ["pointerup", "touchend"]) window.addEventListener(type, unlock_audio, true);
for (const picture of [view, crt_canvas]) {
  picture.addEventListener("contextmenu", (event) => { if (event.pointerType !== "mouse") event.preventDefault(); });
}

// A key as a tap: pressed, then let go a moment later (each byte stands for a frame).
function tap_key(code, scan) {
  if (intro === null || status.screen !== "graphics") return;
  send_key(code, scan, true);
  send_key(code, scan | release, false);
}
escape_button.addEventListener("click", () => tap_key("Escape", scan_esc));
secret_button.addEventListener("click", () => tap_key("Space", scan_space));
