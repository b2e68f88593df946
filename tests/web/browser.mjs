// Debian's chromium, headless, driven by playwright-core, against a site served on 127.0.0.1: what
// the browser tests and the benchmark share.
import { chromium } from "playwright-core";

import { layout } from "./layout.mjs";

export const chromium_path = process.env.TARVELOX_CHROMIUM ?? "/usr/bin/chromium";

// `extra` adds command-line switches, such as a desktop browser's autoplay rule.
export async function launch_browser(extra = []) {
  const args = [
    ...extra,
    // This machine's network is closed: nothing may be fetched in the background.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromium_path, headless: true, args });
}

// The canvas's pixels, RGBA, as the page drew them.
export async function canvas_pixels(page) {
  const encoded = await page.evaluate(([width, height]) => {
    const canvas = document.getElementById("screen");
    const bytes = canvas.getContext("2d").getImageData(0, 0, width, height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, [layout.screen_width, layout.screen_height]);
  return new Uint8Array(Buffer.from(encoded, "base64"));
}

export function page_status(page) {
  return page.evaluate(() => {
    const s = globalThis.tarvelox_status;
    return {
      ...s,
      audio_node: s.audio_node !== null,
      audio_rate: s.audio_node ? s.audio_node.context.sampleRate : 0,
      page_now: performance.now(),
    };
  });
}

// Polls `probe` (async, true when done) every 50 ms for up to `seconds`; false on time-out.
export async function wait_for(probe, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await probe()) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return false;
}

// A desktop browser's rule for sound, kept by hand from real events where the driver counts its own
// calls as the visitor's acts (headless Chromium's evaluate, Firefox's): a context is held until the
// page has had one of `acts` ("pointerdown", "keydown"), and a resume asked before waits for it; the
// browser's word on it (Firefox's getAutoplayPolicy) says the same. The text of a script to put at
// the head of a page.
export function sound_held_until(acts) {
  return `{
    let acted = false;
    for (const type of ${JSON.stringify(acts)}) addEventListener(type, () => { acted = true; }, true);
    if (navigator.getAutoplayPolicy) {
      const policy = navigator.getAutoplayPolicy.bind(navigator);
      navigator.getAutoplayPolicy = (kind) => (acted ? policy(kind) : "disallowed");
    }
    const Original = globalThis.AudioContext;
    globalThis.AudioContext = class extends Original {
      constructor(options) {
        super(options);
        this.addEventListener("statechange", () => { if (this.state === "running" && !acted) this.suspend(); });
        if (!acted) this.suspend();
      }
      resume() {
        if (acted) return super.resume();
        return new Promise((resolve) => addEventListener("pointerdown", () => resolve(super.resume()), { once: true }));
      }
    };
  }`;
}
