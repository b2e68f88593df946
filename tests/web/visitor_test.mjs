// The page for every visitor, in headless Chromium against the built site served on 127.0.0.1: a
// phone held upright and sideways (touch, no keyboard), the offline copy and a new build replacing
// it, a slow link and failed downloads, a hidden page, the live region for screen readers, and the
// page embedded in another site's page.
//   node tests/web/visitor_test.mjs <site dir>
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { appendFile, copyFile, mkdtemp, readFile, readdir, rm, stat, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { serve } from "../../scripts/serve-web.mjs";
import { canvas_pixels, launch_browser, page_status, sound_held_until, wait_for } from "./browser.mjs";
import { analyser_peak } from "./engines.mjs";
import { intro_screens, same } from "./screens.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const web_source = resolve(dirname(fileURLToPath(import.meta.url)), "../../src/hosts/web");
const data = new Uint8Array(await readFile(join(site, "tarvelox.dat")));
const { title, page_text_pixels, typed_pixels } = intro_screens(data);

let browser;
const closing = [];

before(async () => {
  browser = await launch_browser();
});

after(async () => {
  await browser?.close();
  for (const close of closing.reverse()) await close();
});

// A folder serving the site's files, some of them left out or changed, and its server.
async function site_copy({ leave_out = [], port = 0 } = {}) {
  const dir = await mkdtemp(join(tmpdir(), "tarvelox-visit-"));
  closing.push(() => rm(dir, { recursive: true, force: true }));
  for (const f of await readdir(site)) {
    if (!leave_out.includes(f)) await copyFile(join(site, f), join(dir, f));
  }
  const served = await serve(dir, port);
  closing.push(() => new Promise((done) => served.server.close(done)));
  return { dir, ...served };
}

const lines_of = (page) => page.locator("#lines").innerText();
const box_of = (page, selector) => page.locator(selector).evaluate((e) => {
  const r = e.getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height };
});
const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

describe("a phone: touch only, no keyboard", { concurrency: true }, () => {
  let address;
  before(async () => {
    ({ address } = await serve(site, 0).then((s) => {
      closing.push(() => new Promise((done) => s.server.close(done)));
      return s;
    }));
  });

  const phones = [
    ["portrait", { width: 390, height: 844 }],
    ["landscape", { width: 844, height: 390 }],
  ];
  for (const [name, viewport] of phones) {
    test(`${name} ${viewport.width}x${viewport.height}: the set-up by taps, the title, a page, the secret part, the end`, async () => {
      const context = await browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      closing.push(() => context.close());
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await page.goto(address);

      // The set-up: readable text, every choice a button big enough for a finger.
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no set-up dialogue");
      assert.equal((await page_status(page)).touch, true, "the page did not take itself for a touch screen");
      const font_px = await page.locator("#lines").evaluate((e) => parseFloat(getComputedStyle(e).fontSize));
      assert.ok(font_px >= 16, `set-up text ${font_px} px`);
      const choices = page.locator("#lines button.choice");
      assert.equal(await choices.count(), 2);
      for (let i = 0; i < 2; ++i) {
        const box = await choices.nth(i).boundingBox();
        assert.ok(box.height >= 44 && box.x >= 0 && box.x + box.width <= viewport.width, JSON.stringify(box));
      }
      await choices.filter({ hasText: "The browser's audio output" }).tap();
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Replay rate:"), 5), "no rate asked");
      // The device question is answered: its rows are text now, only the rates are choices.
      assert.deepEqual(await choices.allInnerTexts(), [
        "  1  4000 Hz", "  2  8000 Hz", "  3  12000 Hz", "  4  16000 Hz", "  5  20000 Hz", "  6  24000 Hz",
        "  7  28000 Hz", "  8  32000 Hz", "  9  36000 Hz", "  A  44100 Hz", "  B  62799 Hz",
      ]);
      await choices.filter({ hasText: "44100 Hz" }).tap();

      assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 6), "the title never showed");
      const picture = await box_of(page, "#view");
      assert.ok(Math.abs(picture.w * 3 - picture.h * 4) < 4, `not 4:3: ${JSON.stringify(picture)}`);
      if (name === "portrait") {
        assert.ok(picture.x === 0 && picture.y === 0 && picture.w === viewport.width, `not at the top, full width: ${JSON.stringify(picture)}`);
      } else {
        assert.ok(picture.h === viewport.height && picture.x > 0, `not letterboxed: ${JSON.stringify(picture)}`);
      }
      for (const control of ["#escape", "#secret", "#pause", "#save", "#look", "#full", "#mute"]) {
        const box = await box_of(page, control);
        assert.ok(box.w >= 44 && box.h >= 44, `${control} too small: ${JSON.stringify(box)}`);
        assert.ok(!overlap(box, picture), `${control} covers the picture`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.w <= viewport.width && box.y + box.h <= viewport.height, `${control} off the screen`);
      }

      // A tap during the title is a SPACE the title ignores.
      await page.tap("#view");
      await page.waitForTimeout(400);
      assert.ok(same(await canvas_pixels(page), title), "a tap changed the title");

      // The first page, untouched by that tap; a tap on it opens the secret part.
      assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 25), "the first page never showed");
      assert.equal(typed_pixels(await canvas_pixels(page)), 0);
      await page.tap("#view");
      assert.ok(await wait_for(async () => typed_pixels(await canvas_pixels(page)) > 0, 5), "no secret part");

      // The end control is ESC, with no question asked.
      await page.tap("#escape");
      assert.ok(await wait_for(async () => (await page_status(page)).ended, 5), "the run did not end");
      assert.match(await lines_of(page), /Hohoo! Intro released/);
      const again = await page.locator("#again").boundingBox();
      assert.ok(again.height >= 44, `Start again ${again.height} px high`);
      await page.tap("#again");
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Sound set-up"), 5), "no new run");
      assert.deepEqual(errors, []);
    });
  }
});

describe("a tablet with the set-up answered by the address", () => {
  // Near 4:3 the touch bar takes its room from the picture's width: the picture is sized beside it
  // from its first frame, though the page shows its controls only once there is a picture.
  test("1024x768 sideways, ?sound=none: the picture beside the touch bar, drawn at its own size", async () => {
    const { address } = await site_copy();
    const viewport = { width: 1024, height: 768 };
    const context = await browser.newContext({ viewport, isMobile: true, hasTouch: true });
    closing.push(() => context.close());
    const page = await context.newPage();
    await page.goto(address + "?sound=none");
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 10), "the title never showed");
    const picture = await box_of(page, "#view");
    const bar = await box_of(page, "#controls");
    assert.ok(bar.w > 0 && !overlap(bar, picture), `the bar ${JSON.stringify(bar)} and the picture ${JSON.stringify(picture)}`);
    assert.ok(picture.x + picture.w <= viewport.width - bar.w + 1 && Math.abs(picture.w * 3 - picture.h * 4) < 4,
      `not 4:3 beside the bar: ${JSON.stringify(picture)}`);
    const drawn = await page.locator("#view").evaluate((e) => [e.width, e.height]);
    assert.deepEqual(drawn, [Math.floor(picture.w), Math.floor(picture.h)], "the sharp picture is not drawn at its box's size");
    await page.close();
  });
});

describe("the desktop page's controls, by mouse and by keyboard", () => {
  // Relative luminance of a computed "rgb(r, g, b)" colour, and two colours' contrast ratio.
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);
  const focused = (page) => page.evaluate(() => document.activeElement.id);

  for (const viewport of [{ width: 1024, height: 768 }, { width: 1920, height: 1080 }]) {
    test(`${viewport.width}x${viewport.height}: every control beside the picture, readable; ` +
      (viewport.width === 1024 ? "F2, TAB and ESC reach them, Enter on End ends, F12 saves" : "Secret part, Mute and End by mouse"), async () => {
      const { address } = await site_copy();
      const context = await browser.newContext({ viewport });
      closing.push(() => context.close());
      const page = await context.newPage();
      await page.goto(address + "?rate=44100");
      assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "the first page never showed");
      assert.equal((await page_status(page)).touch, false);
      const picture = await box_of(page, "#view");
      const body_size = await page.evaluate(() => parseFloat(getComputedStyle(document.body).fontSize));
      for (const control of ["#escape", "#secret", "#pause", "#save", "#look", "#full", "#mute"]) {
        assert.ok(await page.locator(control).isVisible(), `${control} not shown`);
        const box = await box_of(page, control);
        assert.ok(!overlap(box, picture), `${control} ${JSON.stringify(box)} over the picture ${JSON.stringify(picture)}`);
        assert.ok(box.y + box.h <= viewport.height, `${control} off the screen`);
        const look = await page.locator(control).evaluate((e) => {
          const style = getComputedStyle(e);
          return { size: parseFloat(style.fontSize), colour: style.color, behind: style.backgroundColor };
        });
        assert.ok(look.size >= body_size, `${control}: ${look.size} px text`);
        assert.ok(contrast(look.colour, look.behind) >= 4.5, `${control}: ${look.colour} on ${look.behind}`);
      }

      if (viewport.width === 1024) {
        // TAB is the intro's; F2 gives the keyboard to the controls, TAB goes along them, ESC gives
        // it back (and the intro goes on, its ESC not seen).
        await page.keyboard.press("F2");
        assert.equal(await focused(page), "escape");
        await page.keyboard.press("Tab");
        assert.equal(await focused(page), "secret");
        await page.keyboard.press("Escape");
        assert.equal(await focused(page), "");
        await page.waitForTimeout(300);
        assert.equal((await page_status(page)).ended, false, "the ESC that left the controls ended the run");
        const saved = page.waitForEvent("download", { timeout: 5000 });
        await page.keyboard.press("F12");
        assert.match((await saved).suggestedFilename(), /^tarvelox-\d{8}-\d{6}\.png$/);
        await page.keyboard.press("F2");
        await page.keyboard.press("Enter");
      } else {
        await page.click("#secret");
        assert.ok(await wait_for(async () => typed_pixels(await canvas_pixels(page)) > 0, 5), "no secret part");
        assert.ok(await analyser_peak(page, 1) > 0.01, "no music in the secret part");
        await page.click("#mute");
        await page.waitForTimeout(200);
        assert.ok(await analyser_peak(page, 0.5) < 1e-4, "Mute left the music heard");
        await page.click("#mute");
        assert.ok(await analyser_peak(page, 1) > 0.01, "the music did not come back");
        await page.click("#escape");
      }
      assert.ok(await wait_for(async () => (await page_status(page)).ended, 5), "the run did not end");
      assert.match(await lines_of(page), /Hohoo! Intro released/);
      await page.close();
    });
  }

  // A narrow window wraps the bar onto more lines: the picture and the text screen make room for it
  // (a window of 560x400 or 400x340 wraps it onto two lines).
  for (const viewport of [{ width: 560, height: 400 }, { width: 400, height: 340 }]) {
    test(`${viewport.width}x${viewport.height}: the bar wraps, and the set-up and the picture keep clear of it`, async () => {
      const { address } = await site_copy();
      const context = await browser.newContext({ viewport });
      closing.push(() => context.close());
      const page = await context.newPage();
      await page.goto(address);
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Your choice:"), 15), "no set-up dialogue");
      const in_window = (box) => box.x >= 0 && box.y >= 0 && box.x + box.w <= viewport.width + 0.5 && box.y + box.h <= viewport.height + 0.5;
      let bar = await box_of(page, "#controls");
      const text = await box_of(page, "#text");
      assert.ok(!overlap(text, bar) && in_window(text) && in_window(bar), `the text ${JSON.stringify(text)}, the bar ${JSON.stringify(bar)}`);
      await page.keyboard.press("1");
      assert.ok(await wait_for(async () => (await lines_of(page)).includes("Replay rate:"), 5), "no rate asked");
      await page.keyboard.press("KeyA");
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "the title never showed");

      bar = await box_of(page, "#controls");
      assert.ok(bar.h > 49, `the bar did not wrap: ${JSON.stringify(bar)}`);
      const picture = await box_of(page, "#view");
      for (const control of ["#escape", "#pause", "#save", "#look", "#full", "#mute"]) {
        assert.ok(await page.locator(control).isVisible(), `${control} not shown`);
        const box = await box_of(page, control);
        assert.ok(in_window(box) && !overlap(box, picture), `${control} ${JSON.stringify(box)}, the picture ${JSON.stringify(picture)}`);
      }
      assert.ok(in_window(picture) && Math.abs(picture.w * 3 - picture.h * 4) < 4, `the picture ${JSON.stringify(picture)}`);
      // As large as the room the bar leaves.
      assert.ok(Math.abs(picture.w - viewport.width) < 1 || Math.abs(picture.h - (viewport.height - bar.h)) < 1,
        `the picture ${JSON.stringify(picture)} does not fill the room above the bar ${JSON.stringify(bar)}`);
      const drawn = await page.locator("#view").evaluate((e) => [e.width, e.height]);
      assert.deepEqual(drawn, [Math.floor(picture.w), Math.floor(picture.h)], "the sharp picture is not drawn at its box's size");
      await page.close();
    });
  }
});

describe("offline", () => {
  test("after a first visit a reload without the network runs the intro; a new build replaces the copy", async () => {
    const first = await site_copy();
    const build_a = (await readFile(join(first.dir, "index.html"), "utf8")).match(/tarvelox-build" content="(\w+)"/)[1];
    const context = await browser.newContext();
    closing.push(() => context.close());
    const page = await context.newPage();
    await page.goto(first.address + "?sound=none");
    assert.ok(await wait_for(async () => (await page_status(page)).offline_ready, 20), "no offline copy kept");
    assert.equal((await page_status(page)).build, build_a);
    const caches_now = () => page.evaluate(() => caches.keys());
    assert.deepEqual(await caches_now(), [`tarvelox-${build_a}`]);

    // No server, no network: the page, the program and the data file come from the copy.
    const port = new URL(first.address).port;
    await new Promise((done) => {
      first.server.close(done);
      // Its open connections too: a close that waited for the browser's could wait for ever.
      first.server.closeAllConnections();
    });
    await context.setOffline(true);
    await page.reload();
    assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 20), "no title offline");
    assert.equal((await page_status(page)).build, build_a);

    // A second build in its place: the next visit still runs the copy, and fills a new one in one go.
    const second = join(await mkdtemp(join(tmpdir(), "tarvelox-second-")), "site");
    closing.push(() => rm(dirname(second), { recursive: true, force: true }));
    await promisify(execFile)("cp", ["-r", first.dir, second]);
    await appendFile(join(second, "page.js"), "globalThis.tarvelox_second_build=true;\n");
    await promisify(execFile)(process.execPath, [join(web_source, "stamp_site.mjs"), join(web_source, "site"), second]);
    const build_b = (await readFile(join(second, "index.html"), "utf8")).match(/tarvelox-build" content="(\w+)"/)[1];
    assert.notEqual(build_b, build_a);
    const served = await serve(second, Number(port));
    closing.push(() => new Promise((done) => served.server.close(done)));
    await context.setOffline(false);
    await page.reload();
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 20), "no run on the second visit");
    assert.ok(await wait_for(async () => JSON.stringify(await caches_now()) === JSON.stringify([`tarvelox-${build_b}`]), 20),
      `the copy was not replaced: ${await caches_now()}`);
    const kept_page = await page.evaluate(async (name) => (await (await caches.open(name)).match("page.js")).text(), `tarvelox-${build_b}`);
    assert.ok(kept_page.endsWith("globalThis.tarvelox_second_build=true;\n"), "the new copy holds another build's page.js");
    await page.reload();
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 20), "no run on the third visit");
    assert.equal((await page_status(page)).build, build_b);
  });
});

describe("a landscape phone with its browser's bars (844x320)", () => {
  test("each question's \"Your choice:\" is in view, with the choices above it", async () => {
    const { address } = await site_copy();
    const viewport = { width: 844, height: 320 };
    const context = await browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    closing.push(() => context.close());
    const page = await context.newPage();
    await page.goto(address);
    const asking = page.locator("#lines > div:last-child");
    const in_view = async (locator) => {
      const box = await locator.boundingBox();
      return box !== null && box.y >= 0 && box.y + box.height <= viewport.height;
    };
    for (const [question, answer] of [["Output device:", "The browser's audio output"], ["Replay rate:", "44100 Hz"]]) {
      assert.ok(await wait_for(async () => (await lines_of(page)).includes(question) && (await asking.innerText()).startsWith("Your choice:"), 15),
        `no ${question}`);
      assert.ok(await wait_for(() => in_view(asking), 2), `${question} "Your choice:" is out of view`);
      const choice = page.locator("#lines button.choice", { hasText: answer });
      assert.ok(await in_view(choice), `${question} ${answer} is out of view`);
      await choice.tap();
    }
    assert.ok(await wait_for(async () => (await page_status(page)).screen === "graphics", 5), "no mode switch");
    await context.close();
  });
});

describe("a slow link", () => {
  test("about 400 kbit/s: the progress bar moves before the set-up", async () => {
    const { address } = await site_copy();
    const page = await browser.newPage();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 40, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8,
    });
    await page.goto(address, { waitUntil: "commit" });
    const seen = [];
    const asked = await wait_for(async () => {
      const state = await page.evaluate(() => {
        const bar = document.getElementById("progress");
        return { value: bar.value, max: bar.max, shown: bar.checkVisibility(), lines: document.getElementById("lines").innerText };
      }).catch(() => null);
      if (state === null) return false;
      if (state.lines.includes("Your choice:")) return true;
      if (state.shown && (seen.length === 0 || seen[seen.length - 1].value !== state.value)) seen.push(state);
      return false;
    }, 90);
    assert.ok(asked, "no set-up");
    assert.ok(seen.length >= 5, `the bar showed ${seen.length} values: ${JSON.stringify(seen.map((s) => s.value))}`);
    for (let i = 1; i < seen.length; ++i) assert.ok(seen[i].value > seen[i - 1].value, "the bar went back");
    assert.ok(seen[seen.length - 1].value <= seen[seen.length - 1].max);
    // The bar counts the music's player too, which the sound waits for once the set-up is answered.
    const counted = ["tarvelox.wasm", "tarvelox.dat", "music.wasm"];
    let sizes = 0;
    for (const name of counted) sizes += (await stat(join(site, name))).size;
    assert.equal(seen.at(-1).max, sizes);
    assert.match(await page.locator("#loading-what").innerText(), /^Loading tarvelox\.wasm, tarvelox\.dat and music\.wasm: /);
    assert.ok(await wait_for(async () => !(await page.locator("#loading").isVisible()), 60), "the bar stayed");
    await page.close();
  });

  // The program and the data file are fetched by the page, which counts their bytes; the runtime's
  // script is the page's own import, whose failure the page can only name and offer to reload.
  for (const file of ["tarvelox.dat", "tarvelox.wasm", "tarvelox.js"]) {
    test(`${file} answers 404: its name and "Try again", which works once it is back`, async () => {
      const { dir, address } = await site_copy({ leave_out: [file] });
      const page = await browser.newPage();
      await page.goto(address + "?sound=none");
      const failed = page.locator("#loading-failed");
      assert.ok(await wait_for(async () => (await failed.isVisible()) && (await failed.innerText()).includes(file), 10),
        "the failure is not shown");
      if (file !== "tarvelox.js") assert.match(await failed.innerText(), /404/);
      const retry = page.getByRole("button", { name: "Try again" });
      await retry.click();
      assert.ok(await wait_for(async () => (await failed.isVisible()) && (await retry.isVisible()), 10), "a second failure is not shown");
      assert.equal(await page.locator("#view").isVisible(), false, "the intro started without the file");
      await copyFile(join(site, file), join(dir, file));
      await retry.click();
      assert.ok(await wait_for(async () => same(await canvas_pixels(page), title), 15), "no title after trying again");
      await page.close();
    });
  }
});

describe("a hidden page", () => {
  test("5 s hidden: the frames and the music stand still, then go on in step", async () => {
    const { address } = await site_copy();
    const page = await browser.newPage();
    await page.goto(address + "?sound=on&rate=44100");
    await page.mouse.click(10, 10);
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "the first page never showed");
    // Chromium's protocol has no switch for a page's visibility in headless mode (a window
    // minimised, a tab in front or Page.setWebLifecycleState leave it "visible"): the page is told
    // through the protocol's Runtime, as the browser tells it, with its state and the event.
    const cdp = await page.context().newCDPSession(page);
    const set_hidden = (hidden) => cdp.send("Runtime.evaluate", {
      expression: `Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
        Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
        document.dispatchEvent(new Event("visibilitychange"));`,
    });
    // The music's position is the audio clock it plays on; the offset, how far it runs ahead of the
    // intro's frames.
    const sample = () => page.evaluate(() => {
      const s = globalThis.tarvelox_status;
      return { frame: s.frame, music_s: s.audio_node.context.currentTime, paused: s.paused };
    });
    const offset = (s) => s.music_s - s.frame / 70.086;
    const before = await sample();
    await set_hidden(true);
    await page.waitForTimeout(300);
    const hidden_start = await sample();
    await page.waitForTimeout(5000);
    const hidden_end = await sample();
    assert.equal(hidden_end.paused, true);
    assert.equal(hidden_end.frame, hidden_start.frame, "the intro went on while hidden");
    assert.equal(hidden_end.music_s, hidden_start.music_s, "the music went on while hidden");
    assert.ok(hidden_start.frame - before.frame < 35, `${hidden_start.frame - before.frame} frames after hiding`);

    await set_hidden(false);
    await page.waitForTimeout(1500);
    const after_show = await sample();
    assert.equal(after_show.paused, false);
    assert.ok(after_show.frame - hidden_end.frame > 70, "the intro did not go on");
    assert.ok(after_show.music_s - hidden_end.music_s > 1, "the music did not go on");
    assert.ok(Math.abs(offset(after_show) - offset(before)) < 0.1,
      `music and frames out of step by ${(offset(after_show) - offset(before)).toFixed(3)} s`);
    await page.close();
  });
});

describe("screen readers", () => {
  test("the live region holds the page shown, then the secret text as it is typed", async () => {
    const { address } = await site_copy();
    const page = await browser.newPage();
    await page.goto(address + "?sound=none");
    const spoken = page.locator("#spoken");
    assert.equal(await spoken.getAttribute("aria-live"), "polite");
    const said = async () => (await spoken.evaluate((e) => [...e.children].map((c) => c.textContent)));
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 30), "the first page never showed");
    // The first page's lines as text: no ornaments, no codes, no empty lines.
    assert.deepEqual(await said(), [
      "TARVELOX",
      "IS PROUDLY BROUGHT BY..",
      "-:VOXILLE:-",
      "OF STATIC PUDDING",
      "THIS INTRO WAS MADE TO INTRODUCE",
      "\"VOXILLE\", THE NEW DESIGN WING",
      "OF OUR CREW. MOTTO: \"MORE PIXELS\".",
      "STATIC PUDDING - SHAKEN A LOT,",
      "BUT NEVER STIRRED..",
    ]);
    // Gone with the page's fade-out, before the next page comes.
    assert.ok(await wait_for(async () => (await said()).length === 0, 15), "the first page stayed in the live region");
    assert.ok(await wait_for(async () => (await said()).length > 0, 10), "the second page never came");
    assert.match((await said())[0], /CREDITS/);

    // SPACE once the page is held (a tap during its fade-in is not looked at).
    assert.ok(await wait_for(async () => page_text_pixels(await canvas_pixels(page)) > 2000, 10), "the second page never showed");
    await page.keyboard.press("Space");
    assert.ok(await wait_for(async () => (await said()).includes("WELCOME TO THE SECRET PART!!"), 10), "no secret text");
    // Still being typed: more lines follow, the first ones stay.
    const early = await said();
    assert.ok(typed_pixels(await canvas_pixels(page)) > 0);
    assert.ok(await wait_for(async () => (await said()).length > early.length, 5), "no further lines typed");
    const later = await said();
    assert.deepEqual(later.slice(0, early.length), early);
    assert.ok(later.includes("SO HOW DID YOU FIND US??"));
    await page.close();
  });
});

describe("embedded in another site's page", () => {
  test("?embed in an iframe: the picture alone, full width, sound held until a click with a hint", async () => {
    const { dir, address } = await site_copy();
    await writeFile(join(dir, "demo-database.html"), `<!doctype html><title>A demo database</title>
<h1>An entry</h1><iframe src="index.html?embed" width="640" height="480" style="border:0" allow="autoplay; fullscreen"></iframe>`);
    // A desktop browser holds an AudioContext until the page has had a click or a key. Headless
    // Chromium would too, but every evaluate of the driver counts as the visitor's act there, and
    // the test must look into the frame; so the rule is kept in the frames by hand, from real clicks.
    const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.addInitScript(sound_held_until(["pointerdown", "keydown"]));
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(address + "demo-database.html");
    const frame_of = async () => page.frames().find((f) => f.url().includes("?embed"));
    assert.ok(await wait_for(async () => {
      const frame = await frame_of();
      return frame !== undefined && (await page_status(frame).catch(() => ({}))).screen === "graphics";
    }, 15), "the embedded intro never switched to graphics");
    const frame = await frame_of();
    assert.equal((await page_status(frame)).audio_rate, 44100);
    assert.ok(await wait_for(async () => same(await canvas_pixels(frame), title), 6), "no title in the frame");

    // Only the canvas and the hint are to be seen, the canvas as wide as the frame.
    const visible = await frame.evaluate(() => [...document.querySelectorAll("body *")]
      .filter((e) => e.checkVisibility() && e.closest(".unseen") === null && e.children.length === 0).map((e) => e.id || e.tagName));
    assert.deepEqual(visible.sort(), ["sound-hint", "view"]);
    assert.equal(await frame.locator("#sound-hint").innerText(), "Click for sound");
    const picture = await box_of(frame, "#view");
    assert.equal(picture.w, 640);
    assert.equal(await frame.evaluate(() => globalThis.tarvelox_status.audio_node.context.state), "suspended");

    // The first click lets the sound out and takes the hint away.
    await frame.locator("#view").click();
    assert.ok(await wait_for(async () => !(await frame.locator("#sound-hint").isVisible()), 5), "the hint stayed");
    assert.equal(await frame.evaluate(() => globalThis.tarvelox_status.audio_node.context.state), "running");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
