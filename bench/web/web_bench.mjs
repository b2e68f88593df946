// The web site's figures in headless Chromium on 127.0.0.1: its size raw and compressed, the time
// from page load to the first frame, frames per second over a whole page cycle against the 70.086 Hz
// of mode 0x13 (and how far the page drifted from its clock), and the browser's CPU share, all its
// processes, over that cycle and over its still seconds. Prints figures; judges nothing.
//   node bench/web/web_bench.mjs <site dir>
// TARVELOX_BENCH_QUERY gives the address's set-up answers (default "?sound=on&rate=44100";
// "?sound=none" leaves the intro's own cost).
import { readFile, readdir } from "node:fs/promises";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

import { serve } from "../../scripts/serve-web.mjs";
import { launch_browser, page_status, wait_for } from "../../tests/web/browser.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
// From the mode switch: the title with its fades, the background's fade, the slide-in and the first
// text fade (some 14 s), then one page cycle of 3083 frames (44.0 s).
const start_after_s = 14;
const cycle_s = 44;
const first_frame_loads = 5;

const kib = (n) => `${(n / 1024).toFixed(1).padStart(7)} KiB`;

async function print_sizes() {
  let raw = 0, gzip = 0, brotli = 0;
  console.log("site size:                raw         gzip -9     brotli -q 11");
  for (const name of (await readdir(site)).sort()) {
    const bytes = await readFile(join(site, name));
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += bytes.length;
    gzip += g;
    brotli += b;
    console.log(`  ${name.padEnd(20)} ${kib(bytes.length)} ${kib(g)} ${kib(b)}`);
  }
  console.log(`  ${"all".padEnd(20)} ${kib(raw)} ${kib(gzip)} ${kib(brotli)}`);
}

// CPU ticks of the processes below `root` (not its own), from /proc: the browser that playwright
// started under this node process.
async function tree_ticks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = parents.get(pid) ?? 0; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        sum += t;
        break;
      }
    }
  }
  return sum;
}

const clock_ticks = 100;  // USER_HZ on Linux

async function main() {
  await print_sizes();
  const browser = await launch_browser();
  const { server, address } = await serve(site, 0);
  try {
    const url = address + (process.env.TARVELOX_BENCH_QUERY ?? "?sound=on&rate=44100");
    const firsts = [];
    for (let i = 0; i < first_frame_loads; ++i) {
      const page = await browser.newPage();
      await page.goto(url);
      await wait_for(async () => (await page_status(page)).first_frame_ms !== null, 10);
      firsts.push((await page_status(page)).first_frame_ms);
      await page.close();
    }
    firsts.sort((a, b) => a - b);
    console.log(`page load to first frame: median ${firsts[firsts.length >> 1].toFixed(0)} ms ` +
      `(of ${first_frame_loads} loads: ${firsts.map((t) => t.toFixed(0)).join(", ")} ms)`);

    const page = await browser.newPage();
    await page.goto(url);
    // The sound starts at the first key or click, as a visitor's would.
    await page.mouse.click(10, 10);
    await wait_for(async () => (await page_status(page)).screen === "graphics", 10);
    await page.waitForTimeout(start_after_s * 1000);
    const root = process.pid;
    const sample = async () => ({ wall: performance.now(), ticks: await tree_ticks(root), ...(await page_status(page)) });
    const start = await sample();
    let still_ticks = 0, still_wall = 0;
    let previous = start;
    while (performance.now() - start.wall < cycle_s * 1000) {
      await new Promise((r) => setTimeout(r, 1000));
      const now = await sample();
      if (now.frames_presented === previous.frames_presented) {
        still_ticks += now.ticks - previous.ticks;
        still_wall += now.wall - previous.wall;
      }
      previous = now;
    }
    const end = previous;
    const wall_s = (end.wall - start.wall) / 1000;
    // How late the page kept each boundary, at the start and at the end of the cycle.
    const lateness = (s) => s.page_now - s.frame_ms;
    console.log(`page cycle: ${wall_s.toFixed(1)} s wall, audio ${end.audio_rate} Hz`);
    console.log(`  frames of the virtual clock ${((end.frame - start.frame) / wall_s).toFixed(3)} per second ` +
      `(mode 0x13: 70.086), drift ${(lateness(end) - lateness(start)).toFixed(1)} ms over the cycle`);
    console.log(`  frames presented            ${((end.frames_presented - start.frames_presented) / wall_s).toFixed(2)} per second ` +
      `(only changed pictures are drawn)`);
    console.log(`  browser, all processes      ${(100 * (end.ticks - start.ticks) / clock_ticks / wall_s).toFixed(2)} % of one core`);
    if (still_wall > 0) {
      console.log(`  ... in its still seconds    ${(100 * still_ticks / clock_ticks / (still_wall / 1000)).toFixed(2)} % of one core ` +
        `(${(still_wall / 1000).toFixed(0)} s with no frame drawn)`);
    }
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
}

await main();
