// The intro's wait at a frame boundary. A still picture wakes the page only every few frames; a key
// ends the wait at once, and the boundary it ends puts the key in the keyboard port.
import { status } from "./state.js";

let intro_sleep = null;

// Settles at `ms` on the page's clock, or at the next key, before frame number `frame`.
export function sleep_until(ms, frame) {
  status.frame = frame;
  status.frame_ms = ms;
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      intro_sleep = null;
      resolve();
    }, Math.max(0, ms - performance.now()));
    intro_sleep = { timer, resolve };
  });
}

export function wake_intro() {
  if (intro_sleep === null) return;
  const { timer, resolve } = intro_sleep;
  intro_sleep = null;
  clearTimeout(timer);
  resolve();
}
