// The keys: the intro's own as the PC's keyboard port shows them (keys.js), the page's (Alt+Enter,
// Pause and F10, F9, F12, F8, F2), the set-up's typing, and the browser's shortcuts left to the browser.
// With a control focused (F2) the keys are the bar's: TAB, Shift+TAB and the arrow keys go along the
// controls (whether or not the browser tabs to buttons, as Safari by default does not), SPACE or
// Enter presses one, and ESC gives the keyboard back to the intro.
import { browser_shortcut, controller_byte, held_keys, host_keys } from "../keys.js";
import { toggle_full_screen } from "./full_screen.js";
import { wake_intro } from "./intro_wait.js";
import { set_paused } from "./pause.js";
import { set_look } from "./picture.js";
import { save_picture } from "./picture_file.js";
import { toggle_mute, unlock_audio } from "./sound.js";
import { intro, status } from "./state.js";
import { text_key_down } from "./text_screen.js";

const page_keys = new host_keys();
export const intro_keys = new held_keys();

// A key's edge to the intro, `byte` as its port shows it.
export function send_key(code, byte, down) {
  intro_keys.seen(code, down);
  intro._web_key_byte(byte);
  wake_intro();
}

const controls = document.getElementById("controls");
let escape_leaving = false;
const shown_controls = () => [...controls.querySelectorAll("button")].filter((button) => button.offsetParent !== null);
const first_control = () => shown_controls()[0];

// The control `step` along from the focused one, round the ends.
function focus_along(step) {
  const shown = shown_controls();
  if (shown.length === 0) return;
  const at = shown.indexOf(document.activeElement);
  shown[(at + step + shown.length) % shown.length].focus();
}
const steps = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

function key_event(event, down) {
  const command = host_keys.command(event.code);
  if (command !== null && status.screen === "graphics") {
    event.preventDefault();
    if (down && !event.repeat) {
      if (command === "pause") set_paused(!status.paused);
      if (command === "look") set_look(status.look === "crt" ? "plain" : "crt");
      if (command === "save") save_picture();
      if (command === "mute") toggle_mute();
      if (command === "controls") first_control()?.focus();
    }
    return;
  }
  // The release of the ESC that left the controls is theirs too: the intro never saw it pressed.
  if (!down && event.code === "Escape" && escape_leaving) {
    escape_leaving = false;
    return;
  }
  if (controls.contains(document.activeElement)) {
    if (down && event.code === "Escape") {
      document.activeElement.blur();
      escape_leaving = true;
    }
    const step = event.code === "Tab" ? (event.shiftKey ? -1 : 1) : steps[event.code];
    if (down && step !== undefined && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      focus_along(step);
    }
    return;
  }
  if (page_keys.take(event.code, down, event.altKey)) {
    event.preventDefault();
    if (down && !event.repeat) toggle_full_screen();
    return;
  }
  if (down) unlock_audio();
  if (status.screen === "text") {
    if (down) text_key_down(event);
    return;
  }
  if (intro === null) return;
  if (down && browser_shortcut(event.code, event.ctrlKey, event.metaKey, event.shiftKey)) return;
  const byte = controller_byte(event.code, down);
  if (byte === null) return;
  // ESC while paused goes on, and the intro ends as it always does.
  if (event.code === "Escape" && down && status.paused) set_paused(false);
  // The intro's keys are its own: no scrolling on SPACE, no focus moves on TAB.
  if (!/^F\d+$/.test(event.code)) event.preventDefault();
  if (down && event.repeat) return;
  send_key(event.code, byte, down);
}
window.addEventListener("keydown", (event) => key_event(event, true));
window.addEventListener("keyup", (event) => key_event(event, false));
// A control clicked gives the keyboard back to the intro; one pressed from the keyboard keeps it.
controls.addEventListener("click", (event) => { if (event.detail > 0) event.target.closest("button")?.blur(); });

// A key held as the page loses the keyboard is let go then: its release would never come.
export function release_held_keys() {
  for (const code of intro_keys.release_all()) intro._web_key_byte(controller_byte(code, false));
  wake_intro();
}
window.addEventListener("blur", release_held_keys);
