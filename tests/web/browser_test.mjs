// The web host in headless Chromium against the built site served on 127.0.0.1: the set-up
// answered on the page, the title and the first page read back from the canvas, SPACE and ESC, the
// AudioWorklet's output, the address's answers, and damaged data files.
//   node tests/web/browser_test.mjs <site dir>
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, readdir, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { serve } from "../../scripts/serve-web.mjs";
import { canvas_pixels, launch_browser, page_status, wait_for } from "./browser.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const data = new Uint8Array(await readFile(join(site, "tarvelox.dat")));

// The data file's layout: pictures of 320x200 palette indexes, palettes of 256 6-bit RGB triples.
const title_picture = data.subarray(36266, 36266 + 64000);
const title_palette = data.subarray(100266, 100266 + 768);
const background_picture = data.subarray(101034, 101034 + 64000);
const background_palette = data.subarray(165034, 165034 + 768);

const expand = (v) => ((v << 2) | (v >> 4)) & 255;

// The picture as the canvas shows it when the DAC holds `palette`.
function through_palette(picture, palette) {
  const rgba = new Uint8Array(4 * 64000);
  for (let i = 0; i < 64000; ++i) {
    const c = 3 * picture[i];
    rgba.set([expand(palette[c]), expand(palette[c + 1]), expand(palette[c + 2]), 255], 4 * i);
  }
  return rgba;
}

function pixel_is(rgba, i, palette, index) {
  const c = 3 * index;
  return rgba[4 * i] === expand(palette[c]) && rgba[4 * i + 1] === expand(palette[c + 1]) &&
    rgba[4 * i + 2] === expand(palette[c + 2]);
}

// A held page: every pixel shows its background colour, or that colour lifted by 16 into the
// highlight block where the page's text covers it. Counts the text pixels; -1 when a pixel is neither.
function page_text_pixels(rgba) {
  let text = 0;
  for (let i = 0; i < 64000; ++i) {
    if (pixel_is(rgba, i, background_palette, background_picture[i])) continue;
    if (!pixel_is(rgba, i, background_palette, (background_picture[i] + 16) & 255)) return -1;
    ++text;
  }
  return text;
}

// Pixels of the top rows that are neither background nor lifted background: the secret part types
// there, over the picture's own heading, where no page has text.
function typed_pixels(rgba) {
  let n = 0;
  for (let i = 0; i < 320 * 10; ++i) {
    if (!pixel_is(rgba, i, background_palette, background_picture[i]) &&
        !pixel_is(rgba, i, background_palette, (background_picture[i] + 16) & 255)) ++n;
  }
  return n;
}

function same(a, b) {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

// The loudest sample the AudioWorklet sent out over `seconds`, through an analyser on its output.
async function audio_peak(page, seconds) {
  return page.evaluate(async (ms) => {
    const node = globalThis.tarvelox_status.audio_node;
    if (!globalThis.tarvelox_analyser) {
      globalThis.tarvelox_analyser = node.context.createAnalyser();
      globalThis.tarvelox_analyser.fftSize = 2048;
      node.connect(globalThis.tarvelox_analyser);
    }
    const analyser = globalThis.tarvelox_analyser;
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return peak;
  }, seconds * 1000);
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
    await page.keyboard.press("2");

    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    const status = await page_status(page);
    assert.equal(status.audio_rate, 44100);

    // The title, faded in: the title picture through the title palette, pixel for pixel.
    const title = through_palette(title_picture, title_palette);
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 6), "the title never showed");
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
    ["?sound=on&rate=22050", 22050],
    ["?sound=on", 44100],
    ["?sound=default&rate=48000", 48000],
    ["?rate=48000", 48000],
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

describe("an address answer not on offer: the set-up says which and asks", () => {
  const cases = [
    ["?sound=off", "sound="],
    ["?sound=", "sound="],
    ["?sound=on&rate=1234", "rate="],
    ["?rate=abc", "rate="],
    ["?sound=default&rate=0", "rate="],
  ];
  for (const [query, named] of cases) {
    test(query, async () => {
      const page = await browser.newPage();
      await page.goto(address + query);
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 5), "no set-up");
      assert.ok((await lines_of(page)).includes(`The address's ${named} is not on offer`), await lines_of(page));
      await page.keyboard.press("0");
      assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
      await page.close();
    });
  }
});

describe("without AudioWorklet (a page not served securely)", () => {
  test("the set-up says so and the intro runs without sound", async () => {
    const page = await browser.newPage();
    await page.addInitScript(() => delete globalThis.AudioWorkletNode);
    await page.goto(address + "?sound=on&rate=44100");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    assert.equal((await page_status(page)).audio_node, false);
    assert.match(await page.locator("#lines").textContent(), /Cannot open The browser's audio output: .*AudioWorklet.*Going on without sound\./);
    await page.close();
  });
});

describe("the page around the canvas", () => {
  test("4:3, sharp and letterboxed at any window shape; full screen on Alt+Enter and on the button", async () => {
    const page = await browser.newPage({ viewport: { width: 1000, height: 500 } });
    await page.goto(address + "?sound=none");
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    for (const [width, height] of [[1000, 500], [600, 900], [800, 600]]) {
      await page.setViewportSize({ width, height });
      const box = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const r = canvas.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height, rendering: getComputedStyle(canvas).imageRendering };
      });
      const expected_w = Math.min(width, (height * 4) / 3);
      assert.ok(Math.abs(box.w - expected_w) < 1 && Math.abs(box.h - (expected_w * 3) / 4) < 1, JSON.stringify(box));
      assert.ok(Math.abs(box.x - (width - box.w) / 2) < 1 && Math.abs(box.y - (height - box.h) / 2) < 1, "not centred");
      assert.equal(box.rendering, "pixelated");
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
});

describe("a damaged data file ends as the intro does", () => {
  const cases = [
    ["missing", null],
    ["empty", new Uint8Array(0)],
    ["cut after 1000 bytes", data.subarray(0, 1000)],
    ["one byte short", data.subarray(0, data.length - 1)],
  ];
  for (const [name, bytes] of cases) {
    test(name, async () => {
      const dir = await mkdtemp(join(tmpdir(), "tarvelox-web-"));
      temp_dirs.push(dir);
      for (const f of await readdir(site)) if (f !== "tarvelox.dat") await symlink(join(site, f), join(dir, f));
      if (bytes !== null) await writeFile(join(dir, "tarvelox.dat"), bytes);
      const damaged = await serve(dir, 0);
      try {
        const page = await browser.newPage();
        await page.goto(damaged.address + "?sound=none");
        assert.ok(await wait_for(async () => (await page_status(page)).ended, 10), "the run did not end");
        assert.equal((await page_status(page)).screen, "text");
        assert.equal((await lines_of(page)).replace(/\u00a0/g, "").trim(), "Data file corrupted !");
        await page.close();
      } finally {
        damaged.server.close();
      }
    });
  }
});
