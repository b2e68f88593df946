// The page in each browser engine (Chromium, Firefox, WebKit: engines.mjs), the same steps in each:
// a whole run with the set-up answered by keys, the title against the data file's picture, the
// music measured (at the sound server where the engine plays through one), SPACE into the secret
// part and ESC to the end text; the sharp picture on the plain canvas where the browser offers no
// OffscreenCanvas; an offline reload; Full screen where the browser has none to give; an embedded
// page's keys after its first click; an iPhone's rules for sound; the page's own keys (F12, F2 and
// the bar, F8); and, apart, Firefox without a sound server and WebKit without WebAssembly SIMD. An engine that is not installed is reported and skipped.
//   node tests/web/engines_test.mjs <site dir>
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { copyFile, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { serve } from "../../scripts/serve-web.mjs";
import { sound_held_until, wait_for } from "./browser.mjs";
import { engines, firefox, webkit } from "./engines.mjs";
import { layout } from "./layout.mjs";
import { intro_screens, same } from "./screens.mjs";

const W = layout.screen_width, H = layout.screen_height;
const site = resolve(process.argv[2] ?? "build-web/site");
const data = new Uint8Array(await readFile(join(site, "tarvelox.dat")));
const { title, page_text_pixels, typed_pixels } = intro_screens(data);

// Put at the head of the page by the server, before any of the page's own scripts: what the page
// throws and leaves unhandled, and its warnings (which a failure's message shows), kept where the
// test reads them (WebKit's driver passes no console on).
const error_recorder = `globalThis.tarvelox_errors = [];
globalThis.tarvelox_warnings = [];
const warn = console.warn;
console.warn = (...args) => { tarvelox_warnings.push(args.join(" ")); warn.apply(console, args); };
addEventListener("error", (e) => tarvelox_errors.push(String(e.message)));
addEventListener("unhandledrejection", (e) => tarvelox_errors.push("unhandled: " + String(e.reason && e.reason.message || e.reason)));`;

const closing = [];
after(async () => {
  for (const close of closing.reverse()) await close();
});

// The site in a folder of its own, served on 127.0.0.1, its page given `head` (a script) first.
async function site_copy(head = "") {
  const dir = await mkdtemp(join(tmpdir(), "tarvelox-engines-"));
  closing.push(() => rm(dir, { recursive: true, force: true }));
  for (const f of await readdir(site)) await copyFile(join(site, f), join(dir, f));
  const index = await readFile(join(dir, "index.html"), "utf8");
  await writeFile(join(dir, "index.html"), index.replace("<head>", `<head>\n<script>${error_recorder}\n${head}</script>`));
  const served = await serve(dir, 0);
  let open = true;
  // The server gone, as a visitor's network goes: the browser's open connections with it (a close
  // that waited for them could wait for ever).
  const close = () => (open ? new Promise((done) => {
    open = false;
    served.server.close(done);
    served.server.closeAllConnections();
  }) : undefined);
  closing.push(close);
  return { dir, address: served.address, close };
}

// The page's status, and the text screen's lines.
const status_of = (page) => page.evaluate(() => {
  const s = globalThis.tarvelox_status;
  return {
    screen: s.screen, ended: s.ended, frame: s.frame, build: s.build, offline_ready: s.offline_ready,
    audio_rate: s.audio_node ? s.audio_node.context.sampleRate : 0,
    audio_state: s.audio_node ? s.audio_node.context.state : null,
  };
});
const lines_of = (page) => page.evaluate(() => document.getElementById("lines").innerText);
const errors_of = (page) => page.evaluate(() => globalThis.tarvelox_errors);
const warnings_of = (page) => page.evaluate(() => globalThis.tarvelox_warnings.join(" | "));

// A canvas's pixels, RGBA, as the page drew them: #screen, the frame as the host draws it, unless
// `id` names another; in the page's first frame when `framed`.
async function canvas_pixels(page, id = "screen", framed = false) {
  const { width, height, encoded } = await page.evaluate(([which, in_frame]) => {
    const inner = in_frame ? document.querySelector("iframe").contentDocument : document;
    const canvas = inner.getElementById(which);
    const bytes = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, encoded: btoa(text) };
  }, [id, framed]);
  return Object.assign(new Uint8Array(Buffer.from(encoded, "base64")), { width, height });
}

// A picture of the frame drawn sharp at `rgba.width` x `rgba.height`, judged against `frame` (320x200):
// a device pixel inside one intro pixel shows it exactly; one on an edge lies between the intro pixels
// it covers (blended over that one device pixel). Counts the pixels that are neither.
function sharp_faults(rgba, frame) {
  const { width, height } = rgba;
  const faults = { pure: 0, blended: 0 };
  const spans = (n, size, count) => {
    const first = (n * count) / size, last = ((n + 1) * count) / size;
    const a = Math.floor(first);
    return [a, Math.min(count - 1, Math.ceil(last) - 1)];
  };
  for (let y = 0; y < height; ++y) {
    const [r0, r1] = spans(y, height, H);
    for (let x = 0; x < width; ++x) {
      const [c0, c1] = spans(x, width, W);
      const at = 4 * (y * width + x);
      for (let c = 0; c < 3; ++c) {
        const v = rgba[at + c];
        if (r0 === r1 && c0 === c1) {
          if (v !== frame[4 * (r0 * W + c0) + c]) ++faults.pure;
          continue;
        }
        let low = 255, high = 0;
        for (const r of [r0, r1]) {
          for (const k of [c0, c1]) {
            low = Math.min(low, frame[4 * (r * W + k) + c]);
            high = Math.max(high, frame[4 * (r * W + k) + c]);
          }
        }
        if (v < low - 1 || v > high + 1) ++faults.blended;
      }
    }
  }
  return faults;
}

// The rate question's key for `rate`, as the question lists it.
function rate_key(question, rate) {
  const line = question.split("\n").find((l) => l.includes(`${rate} Hz`));
  assert.ok(line !== undefined, `no ${rate} Hz on offer: ${question}`);
  return line.trim().split(/\s+/)[0];
}

for (const engine of engines) {
  const missing = engine.missing();
  if (missing !== null) console.log(`# ${engine.name}: ${missing}; its cases are skipped`);
  describe(engine.name, { skip: missing ?? false }, () => {
    let session;
    before(async () => {
      session = await engine.start();
    });
    after(async () => {
      await session?.close();
    });

    test("a whole run: set-up by keys, the title, music with the first page, the secret part, the end text", async () => {
      const { address } = await site_copy();
      const page = await session.new_page({ width: 960, height: 720 });
      await page.goto(address);
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no set-up dialogue");
      const dialogue = await lines_of(page);
      assert.match(dialogue, /^ {2}1 {2}The browser's audio output$/m, await warnings_of(page));
      await page.press("1");
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Replay rate:"), 5), "no rate asked");
      await page.press(rate_key(await lines_of(page), 44100));

      assert.ok(await wait_for(async () => (await status_of(page)).screen === "graphics", 10), "no mode switch");
      assert.equal((await status_of(page)).audio_rate, 44100);
      // The title, faded in: the title picture through the title palette, pixel for pixel; the
      // music waits for the first page.
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 8), "the title never showed");
      // The picture does not wait for the output to start: it follows within moments.
      assert.ok(await wait_for(async () => (await status_of(page)).audio_state === "running", 10), "the sound output never ran");
      assert.equal(await session.sound_peak(page, 1), 0, "sound before the music starts");

      let text_pixels = -1;
      assert.ok(await wait_for(async () => (text_pixels = page_text_pixels(await canvas_pixels(page))) > 2000, 30),
        `the first page never showed (${text_pixels} text pixels)`);
      const peak = await session.sound_peak(page, 1.5);
      assert.ok(peak > 0.01, `no music with the first page: peak ${peak}`);

      await page.press(" ");
      let typed = 0;
      assert.ok(await wait_for(async () => (typed = typed_pixels(await canvas_pixels(page))) > 0, 5), "no secret part");
      await new Promise((done) => setTimeout(done, 300));
      assert.ok(typed_pixels(await canvas_pixels(page)) > typed, "nothing more typed");

      await page.press("Escape");
      assert.ok(await wait_for(async () => (await status_of(page)).ended, 5), "the run did not end");
      assert.equal((await status_of(page)).screen, "text");
      assert.deepEqual((await lines_of(page)).split("\n").map((l) => l.replace(/\u00a0/g, "")).filter((l) => l !== ""), [
        "Hohoo! Intro released 5.11.1993 ",
        "To kontak us, find the secret-bart (tosi hanka-la!) ",
      ]);
      assert.equal((await status_of(page)).audio_rate, 0, "the sound output stays open after the end");
      assert.deepEqual(await errors_of(page), []);
      await page.close();
    });

    test("without OffscreenCanvas the sharp picture is drawn on the page's own canvas", async () => {
      const { address } = await site_copy("delete HTMLCanvasElement.prototype.transferControlToOffscreen;");
      const page = await session.new_page({ width: 960, height: 720 });
      await page.goto(address + "?sound=none");
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");
      const shown = await canvas_pixels(page, "view");
      const box = await page.evaluate(() => {
        const r = document.getElementById("view").getBoundingClientRect();
        return { w: r.width * devicePixelRatio, h: r.height * devicePixelRatio };
      });
      assert.deepEqual([shown.width, shown.height], [Math.floor(box.w), Math.floor(box.h)], "not drawn at its box's size");
      assert.ok(shown.width >= 640 && shown.height >= 400, `the picture is ${shown.width}x${shown.height}`);
      assert.deepEqual(sharp_faults(shown, title), { pure: 0, blended: 0 });
      assert.deepEqual(await errors_of(page), []);
      await page.close();
    });

    // Offer only what the browser has: an iPhone has no full screen for an element; headless Firefox
    // refuses every request.
    const no_full_screen = [
      ["no full screen for an element", `delete Element.prototype.requestFullscreen;
        delete Document.prototype.fullscreenEnabled; delete Document.prototype.exitFullscreen;`],
      ["the browser's own full screen", ""],
    ];
    for (const [name, head] of no_full_screen) {
      test(`${name}: Full screen is offered only where it works, and Alt+Enter throws nothing`, async () => {
        const { address } = await site_copy(head);
        const page = await session.new_page({ width: 960, height: 720 });
        await page.goto(address + "?sound=none");
        assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");
        const full_screen = () => page.evaluate(() => ({
          offered: document.getElementById("full").checkVisibility(),
          on: Boolean(document.fullscreenElement),
        }));
        if ((await full_screen()).offered) {
          await page.click("#full");
          // Given, or no longer offered.
          assert.ok(await wait_for(async () => { const f = await full_screen(); return f.on || !f.offered; }, 5),
            "Full screen is offered and does nothing");
        }
        await page.press("Alt+Enter");
        await new Promise((done) => setTimeout(done, 500));
        const seen = await full_screen();
        if (seen.on) await page.evaluate(() => document.exitFullscreen());
        assert.deepEqual(await errors_of(page), []);
        await page.close();
      });
    }

    test("?embed in another site's page: the first click lets the sound out and gives the intro the keys", async () => {
      // The browser's rule for sound in a frame, kept by hand where the driver would count its own
      // calls as the visitor's acts: a context is held until the frame has had a click.
      const { dir, address } = await site_copy(sound_held_until(["pointerdown"]));
      await writeFile(join(dir, "demo-database.html"), `<!doctype html><title>A demo database</title>
<h1>An entry</h1><iframe src="index.html?embed" width="640" height="480" style="border:0" allow="autoplay; fullscreen"></iframe>`);
      const page = await session.new_page({ width: 900, height: 700 });
      await page.goto(address + "demo-database.html");
      const framed = () => page.evaluate(() => {
        const inner = document.querySelector("iframe").contentWindow;
        const s = inner.tarvelox_status;
        return s === undefined ? null : {
          screen: s.screen, ended: s.ended, audio_state: s.audio_node ? s.audio_node.context.state : null,
          hint: inner.document.getElementById("sound-hint").checkVisibility(), errors: inner.tarvelox_errors,
          warnings: inner.tarvelox_warnings,
        };
      });
      assert.ok(await wait_for(async () => (await framed())?.screen === "graphics", 15), "the embedded intro never started");
      // At the title, which ends on ESC.
      assert.ok(await wait_for(async () => same(await canvas_pixels(page, "screen", true), title), 10), "no title in the frame");
      // The picture does not wait for the sound output, which a loaded machine makes a moment later.
      let held = null;
      const is_held = await wait_for(async () => {
        held = await framed();
        return held.audio_state === "suspended" && held.hint;
      }, 5);
      assert.ok(is_held, `the sound is not held: ${JSON.stringify(held)}`);

      await page.click("iframe");
      assert.ok(await wait_for(async () => (await framed()).audio_state === "running", 10), "the click did not let the sound out");
      assert.equal((await framed()).hint, false, "the hint stayed");
      // A tap of ESC is seen on the title or a page, not between them (as on the real machine).
      if (!same(await canvas_pixels(page, "screen", true), title)) {
        assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page, "screen", true)) > 2000, 30), "no page in the frame");
      }
      await page.press("Escape");
      assert.ok(await wait_for(async () => (await framed()).ended, 5), "ESC after the first click did not reach the intro");
      assert.deepEqual((await framed()).errors, []);
      await page.close();
    });

    test("an iPhone's rules for sound: asked for as playback, let out at a click's end, taken up after an interruption", async () => {
      // Kept by hand: the page may name its kind of sound; a context is let out only at the end of a
      // tap or click; a call interrupts it, and a context asked to go on then does once the call ends.
      const { address } = await site_copy(`if (!navigator.audioSession) {
          Object.defineProperty(Navigator.prototype, "audioSession", { value: { type: "auto" }, configurable: true });
        }
        let tap_end = false;
        for (const type of ["pointerup", "touchend"]) {
          addEventListener(type, () => { tap_end = true; setTimeout(() => { tap_end = false; }, 0); }, true);
        }
        const Original = globalThis.AudioContext;
        globalThis.AudioContext = class extends Original {
          constructor(options) {
            super(options);
            this.call = null;
            super.suspend();
            globalThis.tarvelox_test_context = this;
          }
          get state() { return this.call !== null ? "interrupted" : super.state; }
          resume() {
            if (this.call !== null) return this.call.then(() => super.resume());
            return tap_end ? super.resume() : new Promise(() => {});
          }
          interrupt() {
            let end;
            this.call = new Promise((done) => { end = done; });
            this.call_ends = () => { this.call = null; end(); };
            return super.suspend().then(() => this.dispatchEvent(new Event("statechange")));
          }
        };`);
      const page = await session.new_page({ width: 960, height: 720 });
      await page.goto(address + "?sound=on&rate=44100");
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");
      assert.equal(await page.evaluate(() => navigator.audioSession.type), "playback");
      assert.ok(await wait_for(async () => (await status_of(page)).audio_state === "suspended", 5), "the sound is not held");
      await page.click("#view");
      assert.ok(await wait_for(async () => (await status_of(page)).audio_state === "running", 10), "the click did not let the sound out");

      await page.evaluate(() => globalThis.tarvelox_test_context.interrupt());
      assert.equal((await status_of(page)).audio_state, "interrupted");
      await page.evaluate(() => globalThis.tarvelox_test_context.call_ends());
      assert.ok(await wait_for(async () => (await status_of(page)).audio_state === "running", 10), "the sound did not go on after the call");
      assert.deepEqual(await errors_of(page), []);
      await page.close();
    });

    test("the keyboard's own: F12 saves the frame, F2 and the arrows and TAB along the controls, ESC back unseen, F8 mutes, Enter on End", async () => {
      // The picture the page saves, taken where the browser would download it.
      const { address } = await site_copy(`globalThis.tarvelox_saved = [];
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (!this.download) return click.call(this);
          const name = this.download;
          fetch(this.href).then((r) => r.blob()).then((blob) => tarvelox_saved.push({ name, blob }));
        };`);
      const page = await session.new_page({ width: 960, height: 720 });
      await page.goto(address);
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no set-up dialogue");
      assert.match(await lines_of(page), /^ {2}1 {2}The browser's audio output$/m, await warnings_of(page));
      await page.press("1");
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Replay rate:"), 5), "no rate asked");
      await page.press(rate_key(await lines_of(page), 44100));
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");

      await page.press("F12");
      const saved_name = () => page.evaluate(() => globalThis.tarvelox_saved[0]?.name ?? null);
      assert.ok(await wait_for(async () => (await saved_name()) !== null, 5), "F12 saved nothing");
      assert.match(await saved_name(), /^tarvelox-\d{8}-\d{6}\.png$/);
      // The file as this browser reads it: the title's pixels.
      const encoded = await page.evaluate(async () => {
        const { blob } = globalThis.tarvelox_saved[0];
        const header = new Uint8Array(await blob.slice(0, 26).arrayBuffer());
        const picture = await createImageBitmap(blob);
        const canvas = document.createElement("canvas");
        canvas.width = picture.width;
        canvas.height = picture.height;
        const drawing = canvas.getContext("2d");
        drawing.drawImage(picture, 0, 0);
        const bytes = drawing.getImageData(0, 0, canvas.width, canvas.height).data;
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return { header: [...header], width: canvas.width, height: canvas.height, pixels: btoa(text) };
      });
      // Eight bits of palette index per pixel (colour type 3), as the real program writes it.
      assert.deepEqual(encoded.header.slice(24, 26), [8, 3], "not a PNG of indexed colours");
      const pixels = Object.assign(new Uint8Array(Buffer.from(encoded.pixels, "base64")), { width: encoded.width, height: encoded.height });
      assert.ok(encoded.width === W && encoded.height === H && same(pixels, title), "the saved picture is not the title");

      // At the title, where an ESC the intro saw would end the run.
      const focused = () => page.evaluate(() => document.activeElement.id);
      const shown = await page.evaluate(() => [...document.querySelectorAll("#controls button")]
        .filter((b) => b.offsetParent !== null).map((b) => b.id));
      await page.press("F2");
      assert.equal(await focused(), shown[0]);
      for (const [key, at] of [["Tab", 1], ["ArrowRight", 2], ["Shift+Tab", 1], ["ArrowLeft", 0], ["ArrowLeft", shown.length - 1], ["Tab", 0]]) {
        await page.press(key);
        assert.equal(await focused(), shown[at], `${key} went elsewhere (${shown.join(" ")})`);
      }
      await page.press("Escape");
      assert.notEqual(await focused(), shown[0], "ESC kept the keyboard in the bar");
      await new Promise((done) => setTimeout(done, 300));
      assert.equal((await status_of(page)).ended, false, "the ESC that left the controls ended the run");

      let text_pixels = -1;
      assert.ok(await wait_for(async () => (text_pixels = page_text_pixels(await canvas_pixels(page))) > 2000, 30),
        `the first page never showed (${text_pixels} text pixels)`);
      assert.ok(await session.sound_peak(page, 1) > 0.01, "no music with the first page");
      await page.press("F8");
      assert.equal(await page.evaluate(() => document.getElementById("mute").getAttribute("aria-pressed")), "true");
      // What was on its way to the output (a sound server's buffer) played out first.
      await new Promise((done) => setTimeout(done, 500));
      const muted = await session.sound_peak(page, 0.5);
      assert.ok(muted < 1e-3, `F8 left the music heard: peak ${muted}`);
      await page.press("F8");
      assert.ok(await session.sound_peak(page, 1) > 0.01, "the music did not come back");

      await page.press("F2");
      assert.equal(await focused(), "escape");
      await page.press("Enter");
      assert.ok(await wait_for(async () => (await status_of(page)).ended, 5), "Enter on End did not end the run");
      assert.deepEqual(await errors_of(page), []);
      await page.close();
    });

    test("after a first visit a reload without the server runs the intro from the offline copy", async () => {
      const served = await site_copy();
      const page = await session.new_page({ width: 960, height: 720 });
      await page.goto(served.address + "?sound=none");
      assert.ok(await wait_for(async () => (await status_of(page)).offline_ready, 20), "no offline copy kept");
      const build = (await status_of(page)).build;
      await served.close();
      await page.reload();
      assert.ok(await wait_for(async () => {
        const shown = await canvas_pixels(page).catch(() => null);
        return shown !== null && same(shown, title);
      }, 20), "no title offline");
      assert.equal((await status_of(page)).build, build);
      assert.deepEqual(await errors_of(page), []);
      await page.close();
    });
  });
}

// Firefox lets a page's contexts play once the visitor has acted, yet without a sound server none
// ever starts: the set-up then offers no sound output, and says why.
describe("Firefox without a sound server", { skip: firefox.missing() ?? false }, () => {
  let session;
  before(async () => {
    session = await firefox.start({ sound_server: false });
  });
  after(async () => {
    await session?.close();
  });

  test("once the visitor has acted, the set-up offers no sound output and says why", async () => {
    const { address } = await site_copy();
    const page = await session.new_page({ width: 960, height: 720 });
    await page.goto(address);
    assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no set-up dialogue");
    await page.press("0");
    // At the title, which ends on ESC; the click on Start again is the visitor's act.
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");
    await page.press("Escape");
    assert.ok(await wait_for(async () => (await status_of(page)).ended, 5), "the run did not end");
    await page.click("#again");
    assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no second set-up");
    const dialogue = await lines_of(page);
    assert.ok(dialogue.split("\n").includes("No sound: this browser's audio output does not start."), dialogue);
    assert.doesNotMatch(dialogue, /The browser's audio output/);
    assert.deepEqual(await errors_of(page), []);
    await page.close();
  });

  test("an address asking for sound: a while after the first click the picture says the output does not start, Mute goes", async () => {
    const { address } = await site_copy();
    const page = await session.new_page({ width: 960, height: 720 });
    await page.goto(address + "?sound=on&rate=44100");
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");
    const hint = () => page.evaluate(() => {
      const shown = document.getElementById("sound-hint");
      return shown.checkVisibility() ? shown.textContent : null;
    });
    assert.ok(await wait_for(async () => (await hint()) === "Click for sound", 5), `no hint: ${await hint()}`);
    await page.click("#view");
    assert.ok(await wait_for(async () => (await hint()) !== "Click for sound", 12), "the hint stayed after the click");
    assert.equal(await hint(), "No sound: this browser's audio output does not start.");
    assert.equal(await page.evaluate(() => document.getElementById("mute").checkVisibility()), false, "Mute is offered");
    // Eight seconds on the intro may be past its title, where a tap of ESC is seen only at the next
    // page (as on the real machine, it does not look at the keyboard in between).
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "the first page never showed");
    await page.press("Escape");
    assert.ok(await wait_for(async () => (await status_of(page)).ended, 5), "the run did not end");
    assert.deepEqual(await errors_of(page), []);
    await page.close();
  });
});

// A browser whose WebAssembly has no SIMD (Safari before 16.4): WebKit with it turned off.
describe("WebKit without WebAssembly SIMD", { skip: webkit.missing() ?? false }, () => {
  let session;
  before(async () => {
    session = await webkit.start({ engine_options: { useWasmSIMD: "0" } });
  });
  after(async () => {
    await session?.close();
  });

  test("the page says in one line that the intro cannot start here, and why", async () => {
    const { address } = await site_copy();
    const page = await session.new_page({ width: 960, height: 720 });
    await page.goto(address);
    const why = "The intro cannot start in this browser: its WebAssembly has no SIMD (Safari 16.4, Chrome 91, Firefox 89 and later have it)";
    assert.ok(await wait_for(async () => (await lines_of(page)).trim() === why, 15), await lines_of(page));
    assert.equal(await page.evaluate(() => document.getElementById("loading").checkVisibility()), false);
    assert.deepEqual(await errors_of(page), []);
    await page.close();
  });
});
