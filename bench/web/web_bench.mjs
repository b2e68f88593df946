// The web site's figures in headless Chromium on 127.0.0.1, each beside its goal: the site's size
// raw and compressed, the time from page load to the first frame, frames per second over a whole
// page cycle against the 70.086 Hz of mode 0x13 (and how far the page drifted from its clock), and
// the browser's CPU share over that cycle, every one of its processes counted, once with the music
// and once without sound, with where that time went: by process and by each process's threads.
// Beside each cycle, the browser's floor for it: a bare page (bench/web/floor) that wakes when the
// page woke and puts as many lines as each of its pictures did, with a tone through an AudioWorklet
// for the cycle with music, measured the same way; what is left above it is the page's own.
// Given several sites (a build before a change and one after), it measures them in turn in one run
// and sets their figures side by side. Prints figures; judges nothing.
//   [TARVELOX_BENCH_ROUNDS=N] node bench/web/web_bench.mjs SITE_DIR [NAME=SITE_DIR ...]
import { readFile, readdir } from "node:fs/promises";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

import { serve } from "../../scripts/serve-web.mjs";
import { launch_browser, page_status, wait_for } from "../../tests/web/browser.mjs";

// From the mode switch: the title with its fades, the background's fade, the slide-in and the first
// text fade (some 14 s), then one page cycle of 3083 frames (44.0 s).
const start_after_s = 14;
const cycle_s = 44;
const first_frame_loads = 5;
const clock_ticks = 100;  // USER_HZ on Linux

const goals = {
  gzip: { text: "<= 300 KiB", met: (v) => v <= 300 * 1024 },
  first_frame: { text: "<= 100 ms", met: (v) => v <= 100 },
  music: { text: "<= 3.0 %", met: (v) => v <= 3 },
  none: { text: "<= 1.5 %", met: (v) => v <= 1.5 },
};

const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

async function site_sizes(site) {
  const files = [];
  for (const name of (await readdir(site)).sort()) {
    const bytes = await readFile(join(site, name));
    files.push({
      name,
      raw: bytes.length,
      gzip: gzipSync(bytes, { level: 9 }).length,
      brotli: brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    });
  }
  const sum = (key) => files.reduce((s, f) => s + f[key], 0);
  return { files, raw: sum("raw"), gzip: sum("gzip"), brotli: sum("brotli") };
}

// Every process below `root` (not itself), from /proc: the browser that playwright started under
// this node process, with what it is (--type=, the utility's service) and its threads' ticks.
async function process_tree(root) {
  const procs = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      procs.set(Number(entry), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Map();
  for (const [pid, p] of procs) {
    for (let up = p.parent; up > 1; up = procs.get(up)?.parent ?? 0) {
      if (up !== root) continue;
      let kind = "browser";
      const threads = new Map();
      try {
        // Chromium rewrites its processes' titles: the arguments may come as one string, spaced.
        const cmdline = (await readFile(`/proc/${pid}/cmdline`, "utf8")).split(/[\0 ]/);
        const type = cmdline.find((a) => a.startsWith("--type="))?.slice(7);
        const service = cmdline.find((a) => a.startsWith("--utility-sub-type="))?.slice(19);
        if (type !== undefined) kind = service !== undefined ? `utility ${service.replace(/\.mojom\..*$/, "")}` : type;
        for (const tid of await readdir(`/proc/${pid}/task`)) {
          const stat = await readFile(`/proc/${pid}/task/${tid}/stat`, "utf8");
          const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
          const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
          threads.set(`${tid}`, { name, ticks: Number(fields[11]) + Number(fields[12]) });
        }
      } catch {
        // gone meanwhile
      }
      tree.set(pid, { kind, ticks: p.ticks, threads });
      break;
    }
  }
  return tree;
}

// Ticks between two snapshots, by process kind and by thread name within each kind.
function tree_delta(before, after) {
  let total = 0;
  const kinds = new Map();
  const threads = new Map();
  for (const [pid, p] of after) {
    const was = before.get(pid);
    const ticks = p.ticks - (was?.ticks ?? 0);
    total += ticks;
    kinds.set(p.kind, (kinds.get(p.kind) ?? 0) + ticks);
    for (const [tid, t] of p.threads) {
      const d = t.ticks - (was?.threads.get(tid)?.ticks ?? 0);
      // Thread names end in a running number (ThreadPoolForeg, Compositor): one line per name.
      const name = `${p.kind}: ${t.name.replace(/\d+$/, "")}`;
      threads.set(name, (threads.get(name) ?? 0) + d);
    }
  }
  return { total, kinds, threads };
}

async function first_frames(browser, url) {
  const firsts = [];
  for (let i = 0; i < first_frame_loads; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await wait_for(async () => (await page_status(page)).first_frame_ms !== null, 10);
    firsts.push((await page_status(page)).first_frame_ms);
    await page.close();
  }
  const sorted = [...firsts].sort((a, b) => a - b);
  return { median: sorted[sorted.length >> 1], all: firsts };
}

// The first frame with sound in each browser engine installed (tests/web/engines.mjs), over
// `engine_loads` loads each: every load's time, its median and its highest, and how many are under
// `engine_first_ms`.
const engine_loads = 20;
const engine_first_ms = 400;
async function engine_first_frames(site) {
  const { engines } = await import("../../tests/web/engines.mjs");
  const { server, address } = await serve(site, 0);
  try {
    for (const engine of engines) {
      const missing = engine.missing();
      if (missing !== null) {
        console.log(`  ${engine.name}: ${missing}`);
        continue;
      }
      // A browser of its own for each load, as a visitor's: in one window WebKit keeps the pages
      // before alive, and each load comes slower than the one before.
      const firsts = [];
      for (let i = 0; i < engine_loads; ++i) {
        const session = await engine.start();
        try {
          const page = await session.new_page({ width: 960, height: 720 });
          await page.goto(`${address}?sound=on&rate=44100`);
          await wait_for(async () => (await page.evaluate(() => globalThis.tarvelox_status?.first_frame_ms ?? null)) !== null, 10);
          firsts.push(await page.evaluate(() => globalThis.tarvelox_status.first_frame_ms));
        } finally {
          await session.close();
        }
      }
      const known = firsts.filter((t) => t !== null);
      const sorted = [...known].sort((a, b) => a - b);
      console.log(`  ${engine.name}: median ${sorted[sorted.length >> 1]?.toFixed(0)} ms, highest ${sorted.at(-1)?.toFixed(0)} ms, ` +
        `${known.filter((t) => t < engine_first_ms).length} of ${engine_loads} under ${engine_first_ms} ms ` +
        `(${firsts.map((t) => (t === null ? "none" : t.toFixed(0))).join(", ")})`);
    }
  } finally {
    server.close();
  }
}

const floor_page = join(dirname(fileURLToPath(import.meta.url)), "floor");

// The browser under this process over the next `seconds`: its share of one core, in all and by
// process kind.
async function measure_share(seconds) {
  const before = { wall: performance.now(), tree: await process_tree(process.pid) };
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = { wall: performance.now(), tree: await process_tree(process.pid) };
  const wall_s = (after.wall - before.wall) / 1000;
  const delta = tree_delta(before.tree, after.tree);
  return { cpu: 100 * delta.total / clock_ticks / wall_s, kinds: [...delta.kinds].map(([k, t]) => [k, 100 * t / clock_ticks / wall_s]) };
}

// Records, from the page itself, when it wakes (its waits at frame boundaries end) and what each
// picture it puts changes, in ms from now: what the floor's page plays back.
function start_recording(page) {
  return page.evaluate(() => {
    const host_side = globalThis.tarvelox_page;
    const record = { origin: performance.now(), wakes: [], pictures: [], width: 0, height: 0 };
    globalThis.tarvelox_bench_record = record;
    const put_frame = host_side.put_frame;
    host_side.put_frame = function (...args) {
      // The changed lines: a run's last two numbers in `spans`; in a build before the runs, one
      // span [first, end) as the last two arguments.
      const [, shown, width, height, spans] = args;
      let lines = 0;
      if (typeof spans === "number") lines = args[5] - spans;
      else for (let i = 0; i < spans.length; i += 4) lines += spans[i + 3] - spans[i + 2];
      if (shown !== null) [record.width, record.height] = [width, height];
      record.pictures.push([performance.now() - record.origin, shown === null ? height : lines]);
      return put_frame.apply(this, args);
    };
    const sleep_until = host_side.sleep_until;
    host_side.sleep_until = function (ms, frame) {
      const woken = sleep_until.call(this, ms, frame);
      woken.then(() => record.wakes.push(performance.now() - record.origin));
      return woken;
    };
  });
}

function stop_recording(page) {
  return page.evaluate(() => {
    const record = globalThis.tarvelox_bench_record;
    return { ...record, period_ms: performance.now() - record.origin };
  });
}

// The bare page playing `record` back over a cycle, in a browser of its own; with a tone at `rate`
// Hz (0: none).
async function floor_cycle(record, rate) {
  const browser = await launch_browser();
  const { server, address } = await serve(floor_page, 0);
  try {
    const page = await browser.newPage();
    await page.goto(address);
    // The sound may start only after a click, as on the page.
    await page.mouse.click(10, 10);
    const played_rate = await page.evaluate(([r, period, hz]) => globalThis.replay(r, period, hz),
      [record, record.period_ms, rate]);
    await page.waitForTimeout(1000);
    return { ...(await measure_share(cycle_s)), rate: played_rate, wakes: record.wakes.length, pictures: record.pictures.length,
      lines: record.pictures.reduce((sum, [, l]) => sum + l, 0), width: record.width, height: record.height };
  } finally {
    await browser.close();
    server.close();
  }
}

// One page cycle in a browser of its own, so that nothing of another page's run is counted.
async function page_cycle(site, query, with_floor) {
  const browser = await launch_browser();
  const { server, address } = await serve(site, 0);
  try {
    const page = await browser.newPage();
    await page.goto(address + query);
    // The sound starts at the first key or click, as a visitor's would.
    await page.mouse.click(10, 10);
    await wait_for(async () => (await page_status(page)).screen === "graphics", 10);
    await page.waitForTimeout(start_after_s * 1000);
    const sample = async () => ({ wall: performance.now(), tree: await process_tree(process.pid), ...(await page_status(page)) });
    if (with_floor) await start_recording(page);
    const start = await sample();
    let still_ticks = 0, still_wall = 0;
    const still_kinds = new Map();
    let previous = start;
    while (performance.now() - start.wall < cycle_s * 1000) {
      await new Promise((r) => setTimeout(r, 1000));
      const now = await sample();
      if (now.frames_presented === previous.frames_presented) {
        const d = tree_delta(previous.tree, now.tree);
        still_ticks += d.total;
        for (const [k, t] of [...d.kinds, ...[...d.threads].map(([n, t]) => [`  ${n}`, t])]) {
          still_kinds.set(k, (still_kinds.get(k) ?? 0) + t);
        }
        still_wall += now.wall - previous.wall;
      }
      previous = now;
    }
    const end = previous;
    const record = with_floor ? await stop_recording(page) : null;
    const wall_s = (end.wall - start.wall) / 1000;
    const share = (ticks) => 100 * ticks / clock_ticks / wall_s;
    const delta = tree_delta(start.tree, end.tree);
    const lateness = (s) => s.page_now - s.frame_ms;
    return {
      wall_s,
      audio_rate: end.audio_rate,
      clock_fps: (end.frame - start.frame) / wall_s,
      drift_ms: lateness(end) - lateness(start),
      presented_fps: (end.frames_presented - start.frames_presented) / wall_s,
      cpu: share(delta.total),
      kinds: [...delta.kinds].map(([k, t]) => [k, share(t)]).sort((a, b) => b[1] - a[1]),
      threads: [...delta.threads].map(([k, t]) => [k, share(t)]).filter(([, s]) => s > 0).sort((a, b) => b[1] - a[1]),
      still_cpu: still_wall > 0 ? 100 * still_ticks / clock_ticks / (still_wall / 1000) : null,
      still_kinds: [...still_kinds].map(([k, t]) => [k, 100 * t / clock_ticks / (still_wall / 1000)]).filter(([, s]) => s > 0),
      still_s: still_wall / 1000,
      record,
    };
  } finally {
    await browser.close();
    server.close();
  }
}

function print_cycle(name, label, c) {
  console.log(`${name}, page cycle ${label}: ${c.wall_s.toFixed(1)} s wall, audio ${c.audio_rate} Hz`);
  console.log(`  frames of the virtual clock ${c.clock_fps.toFixed(3)} per second (mode 0x13: 70.086), ` +
    `drift ${c.drift_ms.toFixed(1)} ms over the cycle`);
  console.log(`  frames presented            ${c.presented_fps.toFixed(2)} per second (only changed pictures are drawn)`);
  console.log(`  browser, all processes      ${c.cpu.toFixed(2)} % of one core`);
  for (const [kind, s] of c.kinds) console.log(`    ${kind.padEnd(26)} ${s.toFixed(2)} %`);
  console.log(`    by thread:`);
  for (const [thread, s] of c.threads.filter(([, v]) => v >= 0.01)) console.log(`      ${thread.padEnd(36)} ${s.toFixed(2)} %`);
  if (c.still_cpu !== null) {
    console.log(`  ... in its still seconds    ${c.still_cpu.toFixed(2)} % of one core (${c.still_s.toFixed(0)} s with no frame drawn)`);
    for (const [kind, s] of c.still_kinds.filter(([, v]) => v >= 0.01)) console.log(`    ${kind.padEnd(38)} ${s.toFixed(2)} %`);
  }
  if (c.floor !== undefined) {
    const f = c.floor;
    console.log(`  the browser's floor for it  ${f.cpu.toFixed(2)} % of one core: a bare page waking ${f.wakes} times and putting ` +
      `${f.pictures} pictures (${f.lines} lines of ${f.width}x${f.height})${f.rate > 0 ? `, a tone through an AudioWorklet at ${f.rate} Hz` : ""}`);
    for (const [kind, s] of f.kinds.filter(([, v]) => v >= 0.01).sort((a, b) => b[1] - a[1])) console.log(`    ${kind.padEnd(26)} ${s.toFixed(2)} %`);
  }
}

async function main() {
  const args = process.argv.slice(2);
  if (args.length === 0) args.push("build-web/site");
  const sites = args.map((a) => {
    const eq = a.indexOf("=");
    return eq > 0 ? { name: a.slice(0, eq), dir: resolve(a.slice(eq + 1)) } : { name: basename(resolve(a, "..")), dir: resolve(a) };
  });

  for (const s of sites) {
    s.sizes = await site_sizes(s.dir);
    console.log(`${s.name} (${s.dir}), site size:  raw, gzip -9, brotli -q 11`);
    for (const f of s.sizes.files) {
      console.log(`  ${f.name.padEnd(20)} ${kib(f.raw).padStart(11)} ${kib(f.gzip).padStart(11)} ${kib(f.brotli).padStart(11)}`);
    }
    console.log(`  ${"all".padEnd(20)} ${kib(s.sizes.raw).padStart(11)} ${kib(s.sizes.gzip).padStart(11)} ${kib(s.sizes.brotli).padStart(11)}`);
  }

  // TARVELOX_BENCH_ROUNDS=N measures every site N times, the sites in turn in each round, so that
  // a busy machine's spells fall on all of them alike; the figures are the rounds' medians, with
  // their spread. TARVELOX_BENCH_RUNS=none (or music) measures one of the two page cycles only, and
  // without "floor" in it (the default has it) not their floors; "first" alone, the first frame;
  // "engines" (in the default) the first frame in each browser engine.
  const rounds = Math.max(1, Number(process.env.TARVELOX_BENCH_ROUNDS ?? 1));
  const wanted = (process.env.TARVELOX_BENCH_RUNS ?? "music,none,floor,engines").split(",");
  const runs = [["music", "with music at 44100 Hz", "?sound=on&rate=44100"], ["none", "without sound", "?sound=none"]];
  for (const s of sites) s.rounds = { first: [], music: [], none: [], floor_music: [], floor_none: [] };
  for (let round = 1; round <= rounds; ++round) {
    const tag = (s) => (rounds > 1 ? `${s.name} (round ${round})` : s.name);
    const browser = await launch_browser();
    try {
      for (const s of sites) {
        const { server, address } = await serve(s.dir, 0);
        let first;
        try {
          first = await first_frames(browser, address + "?sound=on&rate=44100");
        } finally {
          server.close();
        }
        s.rounds.first.push(first.median);
        console.log(`${tag(s)}: page load to first frame median ${first.median.toFixed(0)} ms ` +
          `(of ${first_frame_loads} loads: ${first.all.map((t) => t.toFixed(0)).join(", ")} ms)`);
      }
    } finally {
      await browser.close();
    }
    for (const [key, label, query] of runs.filter(([key]) => wanted.includes(key))) {
      for (const s of sites) {
        const cycle = await page_cycle(s.dir, query, wanted.includes("floor"));
        s.rounds[key].push(cycle.cpu);
        if (cycle.record !== null) {
          cycle.floor = await floor_cycle(cycle.record, cycle.audio_rate);
          s.rounds[`floor_${key}`].push(cycle.floor.cpu);
        }
        print_cycle(tag(s), label, cycle);
      }
    }
  }
  if (wanted.includes("engines")) {
    for (const s of sites) {
      console.log(`${s.name}: page load to first frame with sound (?sound=on&rate=44100) in each engine`);
      await engine_first_frames(s.dir);
    }
  }
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
  for (const s of sites) {
    s.first = s.rounds.first.length > 0 ? { median: median(s.rounds.first) } : undefined;
    for (const key of ["music", "none", "floor_music", "floor_none"]) if (s.rounds[key].length > 0) s[key] = { cpu: median(s.rounds[key]) };
  }
  const spread = (s, key) => {
    const v = s.rounds[key];
    return v.length > 1 ? ` ${Math.min(...v).toFixed(key === "first" ? 0 : 1)}-${Math.max(...v).toFixed(key === "first" ? 0 : 1)}` : "";
  };

  const rows = [
    ["site, gzip -9", "gzip", (s) => s.sizes.gzip, kib, null],
    ["site, brotli -q 11", null, (s) => s.sizes.brotli, kib, null],
    ["first frame after load", "first_frame", (s) => s.first?.median, (v) => `${v.toFixed(0)} ms`, "first"],
    ["CPU, page cycle, music", "music", (s) => s.music?.cpu, (v) => `${v.toFixed(2)} %`, "music"],
    ["CPU, page cycle, no sound", "none", (s) => s.none?.cpu, (v) => `${v.toFixed(2)} %`, "none"],
    ["  browser's floor, music", null, (s) => s.floor_music?.cpu, (v) => `${v.toFixed(2)} %`, "floor_music"],
    ["  browser's floor, no sound", null, (s) => s.floor_none?.cpu, (v) => `${v.toFixed(2)} %`, "floor_none"],
  ].filter(([, , value]) => sites.every((s) => value(s) !== undefined));
  const width = rounds > 1 ? 28 : 16;
  console.log("");
  if (rounds > 1) console.log(`(${rounds} rounds: each figure the rounds' median, then their lowest-highest)`);
  console.log(`${"figure".padEnd(28)} ${"goal".padEnd(12)} ${sites.map((s) => s.name.padStart(width)).join(" ")}`);
  for (const [label, goal, value, format, key] of rows) {
    const cells = sites.map((s) => {
      const v = value(s);
      const mark = goal === null ? " " : goals[goal].met(v) ? " " : "!";
      return `${format(v)}${mark}${key === null ? "" : spread(s, key)}`.padStart(width);
    });
    console.log(`${label.padEnd(28)} ${(goal === null ? "(say it)" : goals[goal].text).padEnd(12)} ${cells.join(" ")}`);
  }
  console.log("(! beside a figure: its goal is not met)");
}

await main();
