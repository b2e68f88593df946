// The web host in headless Chromium against the built site served on 127.0.0.1: the set-up
// answered on the page, the title and the first page read back from the canvas, SPACE and ESC, the
// AudioWorklet's output, the address's answers, the scales, the CRT look, pause, the picture saved,
// and damaged data files.
//   node tests/web/browser_test.mjs <site dir>
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, readdir, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { inflateSync } from "node:zlib";
import { join, resolve } from "node:path";

import { serve } from "../../scripts/serve-web.mjs";
import { canvas_pixels, launch_browser, page_status, sound_held_until, wait_for } from "./browser.mjs";
import { analyser_peak as audio_peak } from "./engines.mjs";
import { expand, intro_screens, same } from "./screens.mjs";
import { layout } from "./layout.mjs";

// The intro's screen, from src/layout/layout.h.
const W = layout.screen_width, H = layout.screen_height;

const site = resolve(process.argv[2] ?? "build-web/site");
const data = new Uint8Array(await readFile(join(site, "tarvelox.dat")));

const { title_picture, title_palette, title: title_screen, page_text_pixels, typed_pixels } = intro_screens(data);

// A PNG decoded by the browser itself: its size and its RGBA pixels, base64.
async function png_pixels(page, png) {
  return page.evaluate(async (encoded) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${encoded}`)).blob());
    const copy = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    copy.drawImage(bitmap, 0, 0);
    const pixels = copy.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { size: [bitmap.width, bitmap.height], pixels: btoa(text) };
  }, Buffer.from(png).toString("base64"));
}

const lines_of = (page) => page.locator("#lines").innerText();

let browser;
let server;
let address;
const temp_dirs = [];

before(async () => {
  browser = await launch_browser();
  ({ server, address } = await serve(site, 0));
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const d of temp_dirs) await rm(d, { recursive: true, force: true });
});

describe("a whole run", () => {
  test("set-up, title, first page with music, secret part, end text, start again", async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(address);

    assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 10), "no set-up dialogue");
    const dialogue = await lines_of(page);
    assert.match(dialogue, /Sound set-up/);
    assert.match(dialogue, /^ {2}1 {2}The browser's audio output$/m);
    assert.match(dialogue, /^ {2}0 {2}No sound$/m);
    // The device by a click on its line, the rate by a key, as a visitor may do either.
    await page.locator("#lines .choice", { hasText: "The browser's audio output" }).click();
    assert.ok(await wait_for(async () => (await lines_of(page)).includes("Replay rate:"), 5), "no rate asked");
    await page.keyboard.press("a");

    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    const status = await page_status(page);
    assert.equal(status.audio_rate, 44100);

    // The title, faded in: the title picture through the title palette, pixel for pixel.
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title_screen), 6), "the title never showed");
    assert.equal(await audio_peak(page, 1), 0, "sound before the music starts");

    // The first page after the slide-in: background and text, nothing else, with the music playing.
    let text_pixels = -1;
    assert.ok(await wait_for(async () => (text_pixels = page_text_pixels(await canvas_pixels(page))) > 2000, 25),
      "the first page never showed");
    assert.ok(await audio_peak(page, 1) > 0.01, "no music with the first page");

    // A tap of SPACE: the secret part types its text, a character a frame, beside the moving band.
    await page.keyboard.press("Space");
    let typed = 0;
    assert.ok(await wait_for(async () => (typed = typed_pixels(await canvas_pixels(page))) > 0, 5),
      "no secret part");
    await page.waitForTimeout(300);
    assert.ok(typed_pixels(await canvas_pixels(page)) > typed, "nothing more typed");

    // ESC: fade to black, then the end text on the text screen, as page text.
    await page.keyboard.press("Escape");
    assert.ok(await wait_for(async () => (await page_status(page)).ended, 5), "the run did not end");
    assert.equal((await page_status(page)).screen, "text");
    assert.deepEqual((await lines_of(page)).split("\n").map((l) => l.replace(/\u00a0/g, "")), [
      "",
      "Hohoo! Intro released 5.11.1993 ",
      "To kontak us, find the secret-bart (tosi hanka-la!) ",
      "",
    ]);
    assert.equal((await page_status(page)).audio_node, false, "the sound output stays open after the end");

    await page.getByRole("button", { name: "Start again" }).click();
    assert.ok(await wait_for(async () => (await lines_of(page)).includes("Sound set-up"), 5), "no new run");
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe("the address answers the set-up", () => {
  const cases = [
    ["?sound=on&rate=4000", 4000],
    ["?sound=on", 44100],
    ["?sound=default&rate=62799", 62799],
    ["?rate=8000", 8000],
    ["?rate=36000", 36000],
    ["?sound=none", 0],
  ];
  for (const [query, rate] of cases) {
    test(query, async () => {
      const page = await browser.newPage();
      await page.goto(address + query);
      assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
      assert.equal((await page_status(page)).audio_rate, rate);
      await page.close();
    });
  }
});

// The slowest rate: the audio context runs at it, the worklet renders the music at it and the
// browser converts it for the device, in real time.
describe("the music at 4000 Hz", () => {
  test("?rate=4000: the music in the secret part, the sound's clock at the wall clock's pace", async () => {
    const page = await browser.newPage();
    await page.goto(address + "?rate=4000");
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "no first page");
    assert.equal((await page_status(page)).audio_rate, 4000);
    // The first key lets the sound out (the address answered the set-up, so none was pressed yet).
    await page.keyboard.press("Space");
    assert.ok(await wait_for(async () => typed_pixels(await canvas_pixels(page)) > 0, 5), "no secret part");
    assert.ok(await audio_peak(page, 1) > 0.01, "no music in the secret part");
    const sound_seconds = await page.evaluate(async () => {
      const context = globalThis.tarvelox_status.audio_node.context;
      const start = context.currentTime;
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return context.currentTime - start;
    });
    assert.ok(sound_seconds > 1.5 && sound_seconds < 2.5, `${sound_seconds} s of sound in 2 s`);
    await page.close();
  });

  test("a browser that runs no context below 8000 Hz, as Firefox: the context at 8000, each frame held for two", async () => {
    const page = await browser.newPage();
    await page.addInitScript(() => {
      const browser_context = globalThis.AudioContext;
      globalThis.AudioContext = class extends browser_context {
        constructor(options = {}) {
          if (options.sampleRate < 8000) throw new DOMException("sample rate not supported", "NotSupportedError");
          super(options);
        }
      };
    });
    await page.goto(address + "?rate=4000");
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "no first page");
    assert.equal((await page_status(page)).audio_rate, 8000);
    await page.keyboard.press("Space");
    assert.ok(await wait_for(async () => typed_pixels(await canvas_pixels(page)) > 0, 5), "no secret part");
    assert.ok(await audio_peak(page, 1) > 0.01, "no music in the secret part");
    // The output's last 2048 samples: in pairs of equal ones, and not all one value.
    const pairs = await page.evaluate(() => {
      const samples = new Float32Array(globalThis.tarvelox_analyser.fftSize);
      globalThis.tarvelox_analyser.getFloatTimeDomainData(samples);
      const paired = (from) => {
        let n = 0;
        for (let i = from; i + 1 < samples.length; i += 2) n += samples[i] === samples[i + 1] ? 1 : 0;
        return n;
      };
      return { paired: Math.max(paired(0), paired(1)), values: new Set(samples).size };
    });
    assert.ok(pairs.paired >= 1023 && pairs.values > 100, JSON.stringify(pairs));
    await page.close();
  });
});

describe("an address answer not on offer: the set-up says which and asks", () => {
  const cases = [
    ["?sound=off", "sound="],
    ["?sound=", "sound="],
    ["?sound=on&rate=1234", "rate="],
    ["?sound=on&rate=22050", "rate="],
    ["?rate=abc", "rate="],
    ["?sound=default&rate=0", "rate="],
  ];
  for (const [query, named] of cases) {
    test(query, async () => {
      const page = await browser.newPage();
      await page.goto(address + query);
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 5), "no set-up");
      assert.ok((await lines_of(page)).includes(`The address's ${named} is not on offer`), await lines_of(page));
      if (named === "rate=") {
        assert.ok((await lines_of(page)).includes("(4000, 8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000, 44100, 62799)"),
          await lines_of(page));
      }
      await page.keyboard.press("0");
      assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
      await page.close();
    });
  }
});

describe("without AudioWorklet (a page not served securely): the set-up offers no sound output, says why, and the intro runs without sound", () => {
  // A browser without it at all; and Chromium over plain http on a name other than localhost, which
  // names AudioWorkletNode but gives its contexts no worklet.
  const cases = [
    ["no AudioWorkletNode", async (page) => {
      await page.addInitScript(() => delete globalThis.AudioWorkletNode);
      return address;
    }, []],
    ["plain http on another name", async () => new URL(address).href.replace("127.0.0.1", "tarvelox.test"),
      ["--host-resolver-rules=MAP tarvelox.test 127.0.0.1"]],
  ];
  const why = "No sound: this browser offers no AudioWorklet here (it needs https or 127.0.0.1).";
  for (const [name, prepare, switches] of cases) {
    test(name, async () => {
      const own = switches.length > 0 ? await launch_browser(switches) : null;
      try {
        // Asked on the page: the silent choice alone, under the reason.
        const page = await (own ?? browser).newPage();
        const at = await prepare(page);
        await page.goto(at);
        assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 5), "no set-up");
        const dialogue = await lines_of(page);
        assert.ok(dialogue.split("\n").includes(why), dialogue);
        assert.doesNotMatch(dialogue, /The browser's audio output/);
        assert.match(dialogue, /Output device:\n {2}0 {2}No sound\nYour choice:/);
        await page.keyboard.press("1");
        await page.keyboard.press("0");
        assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
        assert.equal((await page_status(page)).audio_node, false);

        // The address's sound=on: no sound, and the same reason in place of a failure to open it.
        await page.goto(at + "?sound=on&rate=44100");
        assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
        assert.equal((await page_status(page)).audio_node, false);
        const answered = await page.locator("#lines").textContent();
        assert.ok(answered.includes(why), answered);
        assert.doesNotMatch(answered, /Cannot open|The browser's audio output/);
        await page.close();
      } finally {
        await own?.close();
      }
    });
  }
});

describe("a ?sound=on link where the browser holds the sound back until the first click", () => {
  test("says so on the picture until that click lets the sound out", async () => {
    // A desktop browser's rule, kept by hand from real clicks: every evaluate of the driver counts as
    // the visitor's act in headless Chromium.
    const page = await browser.newPage();
    await page.addInitScript(sound_held_until(["pointerdown", "keydown"]));
    await page.goto(address + "?sound=on&rate=44100");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    assert.ok(await wait_for(async () => page.locator("#sound-hint").isVisible(), 2), "no hint");
    assert.equal(await page.locator("#sound-hint").innerText(), "Click for sound");
    assert.equal(await page.evaluate(() => globalThis.tarvelox_status.audio_node.context.state), "suspended");
    await page.locator("#view").click();
    assert.ok(await wait_for(async () => !(await page.locator("#sound-hint").isVisible()), 5), "the hint stayed");
    assert.equal(await page.evaluate(() => globalThis.tarvelox_status.audio_node.context.state), "running");
    await page.close();
  });
});

describe("the first frame with sound", () => {
  test("does not wait on the audio thread's answers (each held back 3 s here, as WebKit sometimes keeps one a second)", async () => {
    const page = await browser.newPage();
    await page.addInitScript(() => {
      const own = Object.getOwnPropertyDescriptor(MessagePort.prototype, "onmessage");
      Object.defineProperty(MessagePort.prototype, "onmessage", {
        get() { return own.get.call(this); },
        set(handler) { own.set.call(this, handler && ((event) => setTimeout(() => handler(event), 3000))); },
      });
    });
    await page.goto(address + "?sound=on&rate=44100");
    assert.ok(await wait_for(async () => (await page_status(page)).first_frame_ms !== null, 10), "no first frame");
    const first = (await page_status(page)).first_frame_ms;
    assert.ok(first < 2000, `the first frame came ${first.toFixed(0)} ms after the load`);
    assert.equal((await page_status(page)).audio_rate, 44100);
    await page.close();
  });
});

describe("keys with Ctrl held", () => {
  test("Ctrl+ESC at the title ends the run, as in the real program", async () => {
    const page = await browser.newPage();
    await page.goto(address + "?sound=none");
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title_screen), 10), "the title never showed");
    await page.keyboard.press("Control+Escape");
    assert.ok(await wait_for(async () => (await page_status(page)).ended, 5), "Ctrl+ESC did not end the run");
    await page.close();
  });
});

describe("the page around the canvas", () => {
  // The picture's box and how it is drawn, for the canvas that shows it.
  const box_of = (page, id) => page.evaluate((which) => {
    const shown = document.getElementById(which);
    const r = shown.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, rendering: getComputedStyle(shown).imageRendering,
      hidden: shown.hidden, width: shown.width, height: shown.height };
  }, id);
  // The bar of the page's controls below the picture: 3rem.
  const bar = 48;

  test("4:3, sharp and letterboxed at any window shape; full screen on Alt+Enter and on the button", async () => {
    const page = await browser.newPage({ viewport: { width: 1000, height: 500 } });
    await page.goto(address + "?sound=none");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    for (const [width, height] of [[1000, 500], [600, 900], [800, 600]]) {
      await page.setViewportSize({ width, height });
      const expected_w = Math.min(width, ((height - bar) * 4) / 3);
      // Sharp: drawn at the box's own size in device pixels, shown unscaled; the page sizes it anew
      // once the window's resize reaches it.
      const own_size = (b) => b.width === Math.floor(b.w) && b.height === Math.floor(b.h) && Math.abs(b.w - expected_w) < 1;
      let box;
      assert.ok(await wait_for(async () => own_size(box = await box_of(page, "view")), 2), JSON.stringify(box));
      assert.ok(Math.abs(box.w - expected_w) < 1 && Math.abs(box.h - (expected_w * 3) / 4) < 1, JSON.stringify(box));
      assert.ok(Math.abs(box.x - (width - box.w) / 2) < 1 && Math.abs(box.y - (height - bar - box.h) / 2) < 1, "not centred");
      assert.equal(box.rendering, "auto");
    }
    const full = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await page.keyboard.press("Alt+Enter");
    assert.ok(await wait_for(async () => (await full()) === "stage", 3), "Alt+Enter did not go full screen");
    await page.keyboard.press("Alt+Enter");
    assert.ok(await wait_for(async () => (await full()) === null, 3), "Alt+Enter did not leave full screen");
    await page.getByRole("button", { name: "Full screen" }).click();
    assert.ok(await wait_for(async () => (await full()) === "stage", 3), "the button did not go full screen");
    await page.close();
  });

  // At 960x720 an intro row is 3.6 device lines: a line inside one row shows it exactly, a line on
  // the edge of two shows both in proportion to how much of it each covers (so every row covers 3.6
  // lines, and an edge blends over one line at most); across, the factor is whole (3) and exact.
  test("the sharp picture: every intro pixel the same size, edges blended over one device pixel", async () => {
    const page = await browser.newPage({ viewport: { width: 960, height: 720 + bar } });
    await page.goto(address + "?sound=none");
    const title = title_screen;
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 8), "the title never showed");
    // What the browser shows of the canvas (the page hands its drawing to the compositor, so the
    // screen is the one place to read it).
    const r = await page.evaluate(() => document.getElementById("view").getBoundingClientRect().toJSON());
    const png = await page.screenshot({ clip: { x: r.x, y: r.y, width: r.width, height: r.height } });
    const seen = await png_pixels(page, png);
    const shown = await page.evaluate(() => [document.getElementById("view").width, document.getElementById("view").height]);
    assert.deepEqual(seen.size, [960, 720]);
    assert.deepEqual([...shown, r.width, r.height], [960, 720, 960, 720]);
    const big = Buffer.from(seen.pixels, "base64");
    const wrong = { pure: 0, blended: 0 };
    for (let y = 0; y < 720; ++y) {
      // Line y spans intro rows [y * H / 720, (y + 1) * H / 720).
      const top = (y * H) / 720, bottom = ((y + 1) * H) / 720;
      const row = Math.floor(top);
      // The part of the line below the row's lower edge: the next row's weight in it.
      const past = Math.max(0, bottom - (row + 1)) / (bottom - top);
      for (let x = 0; x < 960; ++x) {
        const a = 4 * (y * 960 + x), first = 4 * (row * W + Math.floor(x / 3)), second = first + 4 * W;
        for (let c = 0; c < 3; ++c) {
          if (past === 0) {
            if (big[a + c] !== title[first + c]) ++wrong.pure;
          } else if (Math.abs(big[a + c] - (title[first + c] * (1 - past) + title[second + c] * past)) >= 2) {
            // (The blend's weight and its result in whole 256ths: off by less than two at most.)
            ++wrong.blended;
          }
        }
      }
    }
    assert.deepEqual(wrong, { pure: 0, blended: 0 });
    await page.close();
  });

  test("?scale=exact is nearest neighbour to 4:3; ?scale=integer whole factors only", async () => {
    const page = await browser.newPage({ viewport: { width: 1000, height: 500 + bar } });
    await page.goto(address + "?sound=none&scale=exact");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    let box = await box_of(page, "view");
    assert.equal(box.rendering, "pixelated");
    assert.ok(box.width === W && box.height === H && Math.abs(box.w - 666.67) < 1 && box.h === 500, JSON.stringify(box));
    await page.goto(address + "?sound=none&scale=integer");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    box = await box_of(page, "view");
    // 1000x500: 2 across and 2 down is the largest pair of whole factors that fits (3 across would
    // want 4 down, or 3 at the least).
    assert.equal(box.rendering, "pixelated");
    assert.ok(box.w === 640 && box.h === 400 && box.x === 180 && box.y === 50, JSON.stringify(box));
    await page.close();
  });

  test("the CRT look: two scan lines a row at 1600x1200, off by default, on and off by F9 and the button", async () => {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1200 + bar } });
    await page.goto(address + "?sound=none");
    const title = title_screen;
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 8), "the title never showed");
    assert.equal((await box_of(page, "crt")).hidden, true, "the CRT look is on by default");
    await page.keyboard.press("F9");
    assert.ok(await wait_for(async () => (await page_status(page)).look === "crt", 3), "F9 did not turn it on");
    assert.equal((await box_of(page, "view")).hidden, true);
    const shot = await page.evaluate((W) => {
      const shown = document.getElementById("crt");
      const gl = shown.getContext("webgl");
      const rgba = new Uint8Array(4 * shown.width * shown.height);
      gl.readPixels(0, 0, shown.width, shown.height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      // The brightness down every third intro column's centre, top first (GL's rows go up).
      const columns = [];
      for (let x = 2; x < W - 2; x += 3) {
        const sx = Math.floor(((x + 0.5) * shown.width) / W);
        const levels = [];
        for (let y = shown.height - 1; y >= 0; --y) {
          const i = 4 * (y * shown.width + sx);
          levels.push(rgba[i] + rgba[i + 1] + rgba[i + 2]);
        }
        columns.push(levels);
      }
      return { columns, height: shown.height };
    }, W);
    assert.equal(shot.height, 1200);
    // Down each flat area of the title (an index the same for six rows or more), away from its ends.
    let rows = 0, peaks = 0;
    shot.columns.forEach((levels, k) => {
      const x = 2 + 3 * k;
      for (let y = 0; y < H;) {
        let end = y + 1;
        while (end < H && title_picture[end * W + x] === title_picture[y * W + x]) ++end;
        const c = 3 * title_picture[y * W + x];
        if (end - y >= 6 && title_picture[y * W + x] < 80 && title_palette[c] + title_palette[c + 1] + title_palette[c + 2] > 30) {
          for (let line = (y + 1) * 6 + 1; line + 1 < (end - 1) * 6; ++line) {
            if (levels[line] > levels[line - 1] && levels[line] >= levels[line + 1]) ++peaks;
          }
          rows += end - y - 2;
        }
        y = end;
      }
    });
    assert.ok(rows > 100, `only ${rows} rows of flat areas`);
    assert.ok(Math.abs(peaks / rows - 2) < 0.05, `${peaks} brightness peaks over ${rows} rows`);
    await page.keyboard.press("F9");
    assert.ok(await wait_for(async () => (await page_status(page)).look === "plain", 3), "F9 did not turn it off");
    assert.equal((await box_of(page, "view")).hidden, false);
    await page.getByRole("button", { name: "CRT look" }).click();
    assert.ok(await wait_for(async () => (await page_status(page)).look === "crt", 3), "the button did not turn it on");
    // The intro never saw F9: the title is still held, untouched.
    assert.ok(same(await canvas_pixels(page), title));
    await page.close();
  });
});

describe("pause and the picture saved", () => {
  test("Pause in the secret part with music: picture, clock and sound stand; they go on from there; F10 as Pause", async () => {
    const page = await browser.newPage();
    await page.goto(address + "?sound=on&rate=44100");
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "no first page");
    await page.keyboard.press("Space");
    assert.ok(await wait_for(async () => typed_pixels(await canvas_pixels(page)) > 0, 5), "no secret part");
    assert.ok(await audio_peak(page, 0.5) > 0.01, "no music before the pause");
    await page.keyboard.press("Pause");
    assert.ok(await wait_for(async () => (await page_status(page)).paused, 2), "Pause did not pause");
    await page.waitForTimeout(300);
    const before = await canvas_pixels(page);
    const frame = (await page_status(page)).frame;
    assert.equal(await page.title(), "tarvelox - paused");
    assert.equal(await audio_peak(page, 2), 0, "sound while paused");
    assert.ok(same(await canvas_pixels(page), before), "the picture moved while paused");
    assert.equal((await page_status(page)).frame, frame, "the clock moved while paused");
    await page.getByRole("button", { name: "Go on" }).click();
    await page.waitForTimeout(1000);
    const after = await page_status(page);
    assert.equal(after.paused, false);
    assert.equal(await page.title(), "tarvelox");
    // One second on: some 70 frames after the one it stood at, not the 2.3 s of the pause as well.
    assert.ok(after.frame - frame > 50 && after.frame - frame < 90, `from frame ${frame} to ${after.frame}`);
    assert.ok(!same(await canvas_pixels(page), before), "the picture did not move on");
    assert.ok(await audio_peak(page, 0.5) > 0.01, "no music after the pause");
    // F10 pauses and goes on as Pause does; ESC while paused ends the run as always.
    await page.keyboard.press("F10");
    assert.ok(await wait_for(async () => (await page_status(page)).paused, 2), "F10 did not pause");
    assert.equal(await page.title(), "tarvelox - paused");
    await page.keyboard.press("F10");
    assert.ok(await wait_for(async () => !(await page_status(page)).paused, 2), "F10 did not go on");
    await page.keyboard.press("F10");
    assert.ok(await wait_for(async () => (await page_status(page)).paused, 2), "no second pause");
    await page.keyboard.press("Escape");
    assert.ok(await wait_for(async () => (await page_status(page)).ended, 5), "ESC while paused did not end the run");
    await page.close();
  });

  // The file that Save picture downloads once the title shows, by its PNG chunks.
  async function saved_picture(page) {
    await page.goto(address + "?sound=none");
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title_screen), 8), "the title never showed");
    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Save picture" }).click();
    const saved = await download;
    assert.match(saved.suggestedFilename(), /^tarvelox-\d{8}-\d{6}\.png$/);
    const png = new Uint8Array(await readFile(await saved.path()));
    assert.deepEqual([...png.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
    const chunks = {};
    for (let at = 8; at < png.length;) {
      const length = new DataView(png.buffer, png.byteOffset + at).getUint32(0);
      const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
      chunks[type] = [...(chunks[type] ?? []), png.subarray(at + 8, at + 8 + length)];
      at += 12 + length;
    }
    return { png, chunks };
  }

  test("Save picture downloads the frame as a 320x200 PNG of 256 indexed colours, the title's own", async () => {
    const page = await browser.newPage({ acceptDownloads: true });
    const { chunks } = await saved_picture(page);
    const header = new DataView(chunks.IHDR[0].buffer, chunks.IHDR[0].byteOffset);
    assert.deepEqual([header.getUint32(0), header.getUint32(4), chunks.IHDR[0][8], chunks.IHDR[0][9]], [W, H, 8, 3]);
    const palette = chunks.PLTE[0];
    assert.equal(palette.length, layout.palette_bytes);
    for (let i = 0; i < 80 * 3; ++i) assert.equal(palette[i], expand(title_palette[i]), `palette byte ${i}`);
    const rows = inflateSync(Buffer.concat(chunks.IDAT));
    assert.equal(rows.length, H * (W + 1));
    for (let y = 0; y < H; ++y) {
      assert.equal(rows[(W + 1) * y], 0);
      assert.ok(same(rows.subarray((W + 1) * y + 1, (W + 1) * y + (W + 1)), title_picture.subarray(W * y, W * y + W)), `row ${y}`);
    }
    await page.close();
  });

  test("without CompressionStream, the browser's encoder saves the frame's pixels, in true colour", async () => {
    const page = await browser.newPage({ acceptDownloads: true });
    await page.addInitScript(() => { delete globalThis.CompressionStream; });
    const { png, chunks } = await saved_picture(page);
    const header = new DataView(chunks.IHDR[0].buffer, chunks.IHDR[0].byteOffset);
    assert.deepEqual([header.getUint32(0), header.getUint32(4)], [W, H]);
    assert.notEqual(chunks.IHDR[0][9], 3, "an indexed picture without CompressionStream");
    const decoded = (await png_pixels(page, png)).pixels;
    assert.ok(same(new Uint8Array(Buffer.from(decoded, "base64")), title_screen), "the saved pixels are not the title's");
    await page.close();
  });
});

// A Scream Tracker 3 module: four channels, no samples, one empty pattern (as the libopenmpt probe
// makes it, which shows that a full libopenmpt loads it).
function s3m_module() {
  const s3m = new Uint8Array(0x70 + 2 + 64);
  s3m.set(new TextEncoder().encode("probe s3m"), 0);
  s3m[0x1c] = 0x1a;
  s3m[0x1d] = 16;
  s3m[0x20] = 2;
  s3m[0x24] = 1;
  s3m.set([0x20, 0x13, 2], 0x28);
  s3m.set(new TextEncoder().encode("SCRM"), 0x2c);
  s3m.set([64, 6, 125, 0xb0], 0x30);
  s3m.fill(0xff, 0x40, 0x60);
  s3m.set([0, 1, 8, 9], 0x40);
  s3m.set([0, 0xff, 0x07], 0x60);
  s3m[0x70] = 2 + 64;
  return s3m;
}

// The data file with `module` in its module region (its first 36266 bytes) instead of its own.
function with_module(module) {
  const bytes = new Uint8Array(data);
  bytes.fill(0, 0, 36266);
  bytes.set(module, 0);
  return bytes;
}

describe("a damaged data file ends as the intro does", () => {
  // A module of another format in the module's place: the page's player loads ProTracker MOD only
  // and says so in the console, with or without the sound output (the worklet's player or the main
  // thread's).
  const other_format = /music: .*not a ProTracker MOD/;
  const cases = [
    ["empty", new Uint8Array(0), "?sound=none", null],
    ["cut after 1000 bytes", data.subarray(0, 1000), "?sound=none", null],
    ["one byte short", data.subarray(0, data.length - 1), "?sound=none", null],
    ["a Scream Tracker 3 module, no sound", with_module(s3m_module()), "?sound=none", other_format],
    ["a Scream Tracker 3 module, sound on", with_module(s3m_module()), "?sound=on&rate=44100", other_format],
  ];
  for (const [name, bytes, query, warning] of cases) {
    test(name, async () => {
      const dir = await mkdtemp(join(tmpdir(), "tarvelox-web-"));
      temp_dirs.push(dir);
      for (const f of await readdir(site)) if (f !== "tarvelox.dat") await symlink(join(site, f), join(dir, f));
      await writeFile(join(dir, "tarvelox.dat"), bytes);
      const damaged = await serve(dir, 0);
      try {
        const page = await browser.newPage();
        const warnings = [];
        page.on("console", (message) => {
          if (message.type() === "warning") warnings.push(message.text());
        });
        await page.goto(damaged.address + query);
        assert.ok(await wait_for(async () => (await page_status(page)).ended, 10), "the run did not end");
        // The graphics screen came first, as for any file that fails, and went.
        assert.equal((await page_status(page)).screen, "text");
        assert.equal((await page_status(page)).graphics_shown, 1);
        assert.equal((await lines_of(page)).replace(/\u00a0/g, "").trim(), "Data file corrupted !");
        if (warning !== null) assert.ok(warnings.some((w) => warning.test(w)), `no such warning: ${warnings.join(" | ")}`);
        await page.close();
      } finally {
        damaged.server.close();
      }
    });
  }
});
