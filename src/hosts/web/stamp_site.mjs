#!/usr/bin/env node
// Names a built site after its contents and writes that name where the page and its service worker
// read it: index.html and sw.js from their templates, with the build's name, the list of the site's
// files (which the service worker keeps) and the sizes of the three files the progress bar counts.
// Any change to any file of the site gives a new name, so a new build replaces the offline copy.
// The page's scripts are ES modules, which esbuild (Debian's, ESBUILD or on the PATH) bundles and
// minifies, so that the browser fetches one file where it would fetch one module after another:
// page.js with the modules of page/ and keys.js (the intro's runtime, tarvelox.js, beside it,
// minified alone); the AudioWorklet's script with the player's and the music's glue (from the
// glue's folder); and the page's first script (start.js, with the address's answers), which
// index.html holds itself as a classic script, so that it runs as the page is read, before any
// file has come in. The page's styles, shaders and manifest are served compacted: without their
// comments, which are for their readers here, and without the spaces that only lay the text out.
// Without the glue's folder, the site's own scripts stay as they are (a built site named anew).
//   node stamp_site.mjs <template dir> <site dir> [<music glue dir>]
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Script } from "node:vm";

const [templates, site, glue] = process.argv.slice(2);
if (templates === undefined || site === undefined) {
  console.error("usage: stamp_site.mjs <template dir> <site dir> [<music glue dir>]");
  process.exit(2);
}
const stamped = ["index.html", "sw.js"];

// esbuild's output for `args` (the input on its standard input where `input` is given). Its warnings
// fail the build as its errors do. The syntax is held to what the page's scripts are written in, so
// that the minifier brings in nothing newer.
function esbuild(args, input) {
  const run = spawnSync(process.env.ESBUILD ?? "esbuild", ["--minify", "--target=es2022", "--log-level=warning", ...args],
    { input, encoding: "utf8", maxBuffer: 1 << 26 });
  if (run.error !== undefined) throw new Error(`esbuild: ${run.error.message}`);
  if (run.status !== 0 || run.stderr !== "") throw new Error(`esbuild ${args.join(" ")}:\n${run.stderr}`);
  return run.stdout;
}
// `entry` and the modules it imports as one module, but for those named in `outside`.
const bundle = (entry, outside = []) => esbuild([entry, "--bundle", "--format=esm", ...outside.map((name) => `--external:./${name}`)]);

// A style sheet: no comments, and no spaces around its punctuation or at the starts of lines.
const compact_style = (css) => css.replace(/\/\*[^]*?\*\//g, "").replace(/\s+/g, " ")
  .replace(/ ?([{};,>]) ?/g, "$1").replace(/: /g, ":").replace(/;}/g, "}").trim();

function compact(name, text) {
  if (name.endsWith(".html")) {
    return text.replace(/<!--[^]*?-->\n?/g, "")
      .replace(/<style>([^]*?)<\/style>/, (whole, css) => `<style>${compact_style(css)}</style>`)
      .replace(/^[ \t]+/gm, "");
  }
  // GLSL: whole comment lines and the lines' indentation.
  if (name.endsWith(".frag") || name.endsWith(".vert")) return text.replace(/^[ \t]*\/\/.*\n/gm, "").replace(/^[ \t]+/gm, "");
  if (name.endsWith(".webmanifest")) return `${JSON.stringify(JSON.parse(text))}\n`;
  return text;
}

for (const entry of await readdir(site)) {
  if (/\.(frag|vert|webmanifest)$/.test(entry)) {
    const file = join(site, entry);
    await writeFile(file, compact(entry, await readFile(file, "utf8")));
  }
}

// The worklet's script and the page, bundled from the templates: the worklet's with the music's
// glue, which esbuild finds beside the player's script in a folder of their own.
if (glue !== undefined) {
  const worklet = mkdtempSync(join(tmpdir(), "tarvelox-worklet-"));
  try {
    for (const name of ["sound_worklet.js", "music_player.js"]) copyFileSync(join(templates, name), join(worklet, name));
    copyFileSync(join(glue, "music.js"), join(worklet, "music.js"));
    await writeFile(join(site, "sound_worklet.js"), bundle(join(worklet, "sound_worklet.js")));
  } finally {
    rmSync(worklet, { recursive: true, force: true });
  }
  await writeFile(join(site, "page.js"), bundle(join(templates, "page.js"), ["tarvelox.js", "sound_worklet.js"]));
  const runtime = join(site, "tarvelox.js");
  await writeFile(runtime, esbuild(["--format=esm", "--loader=js"], await readFile(runtime, "utf8")));
}
// The first script: a module of no imports but the worklet's script, which it may load, run as a
// classic script (strict, in a function of its own, so that its names stay out of the page's).
const first_script = `(()=>{"use strict";${bundle(join(templates, "start.js"), ["sound_worklet.js"]).trim()}})();`;
new Script(first_script, { filename: "start.js" });
if (/<\/script/i.test(first_script)) throw new Error("start.js: its text would end the page's <script>");
// The modules bundled into these are not served by themselves (a build folder may hold them from
// before).
for (const name of ["start.js", "address.js", "music_player.js", "music.js", "keys.js"]) await rm(join(site, name), { force: true });

const names = (await readdir(site, { withFileTypes: true }))
  .filter((entry) => entry.isFile()).map((entry) => entry.name).sort();
const hash = createHash("sha256");
const sizes = new Map();
for (const name of [...new Set([...names, ...stamped])].sort()) {
  const bytes = await readFile(stamped.includes(name) ? join(templates, name) : join(site, name));
  sizes.set(name, bytes.length);
  hash.update(`${name}\0${bytes.length}\0`).update(bytes);
}
hash.update(`start.js\0${first_script.length}\0${first_script}`);
const build = hash.digest("hex").slice(0, 16);
const files = [...new Set([...names, "index.html"])].filter((name) => name !== "sw.js").sort();

const fill = (text, values) => text.replace(/@([A-Z]+)@/g, (whole, key) => {
  if (!(key in values)) throw new Error(`no value for ${whole}`);
  return values[key];
});
const page = compact("index.html", await readFile(join(templates, "index.html"), "utf8"));
await writeFile(join(site, "index.html"), fill(page, {
  START: first_script,
  BUILD: build,
  SIZES: ["tarvelox.wasm", "tarvelox.dat", "music.wasm"].map((name) => `${name}=${sizes.get(name) ?? 0}`).join(" "),
}));
// The service worker, a classic script: its names are the global scope's, and stay.
const worker = fill(await readFile(join(templates, "sw.js"), "utf8"), { BUILD: build, FILES: JSON.stringify(files) });
await writeFile(join(site, "sw.js"), esbuild(["--loader=js"], worker));
console.log(`site build ${build}`);
