// What every part of the page reads: the page's root and address, the status that tests and
// benchmarks read, and the intro once it runs.
export const root = document.documentElement;
export const query = new URLSearchParams(location.search);
// In another site's page: the picture alone, no set-up, the sound on from the first click.
export const embedded = query.has("embed");
root.classList.toggle("embed", embedded);

// What tests and benchmarks read: counts and times, never anything the intro depends on.
export const status = {
  build: document.querySelector('meta[name="tarvelox-build"]').content,
  first_frame_ms: null,
  frames_presented: 0,
  frame: 0,
  frame_ms: 0,
  screen: "text",
  // How many times the intro has switched to its graphics screen since the page loaded: once a run.
  graphics_shown: 0,
  ended: false,
  audio_node: null,
  audio_out: null,
  touch: false,
  offline_ready: false,
  paused: false,
  scale: "sharp",
  look: "plain",
};
globalThis.tarvelox_status = status;

// The intro's module once it is made (page.js), null until then.
export let intro = null;
export function intro_made(module) {
  intro = module;
}
