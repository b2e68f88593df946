#!/usr/bin/env node
// Names a built site after its contents and writes that name where the page and its service worker
// read it: index.html and sw.js from their templates, with the build's name, the list of the site's
// files (which the service worker keeps) and the sizes of the two files the progress bar counts.
// Any change to any file of the site gives a new name, so a new build replaces the offline copy.
// Two scripts are served joined with the modules they import (join_modules.mjs), each fetched as one
// file where the browser would fetch one module after another: the AudioWorklet's script with the
// player's and the music's glue (from the glue's folder), and the page's first script (start.js,
// with the address's answers), which index.html holds itself as a classic script, so that it runs
// as the page is read, before any file has come in.
// The page's own scripts, styles, shaders and manifest are served compacted: without their comments,
// which are for their readers here, and without the spaces that only lay the text out. The modules
// among the scripts (all but the service worker), the program's and the music's glue with them, are
// served with short names for their own variables (short_names.mjs).
// Without the glue's folder, the site's worklet script stays as it is (a built site named anew).
//   node stamp_site.mjs <template dir> <site dir> [<music glue dir>]
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { readFile, readdir, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";

import { as_classic_script, join_modules } from "./join_modules.mjs";
import { debian_acorn, shorten_names } from "./short_names.mjs";

const [templates, site, glue] = process.argv.slice(2);
if (templates === undefined || site === undefined) {
  console.error("usage: stamp_site.mjs <template dir> <site dir> [<music glue dir>]");
  process.exit(2);
}
const stamped = ["index.html", "sw.js"];

const acorn = debian_acorn();

const parse = (text) => acorn.parse(text, { ecmaVersion: "latest", sourceType: "module" });
const tree = (text) => JSON.stringify(parse(text), (key, value) => (key === "start" || key === "end" ? undefined : value));
// The program without its variables' names: what renaming them must keep. (A shorthand property,
// `{ x }`, comes out written in full, `{ x: a }`, which the parser gives its fields in another order.)
const shape = (text) => JSON.stringify(parse(text), (key, value) => {
  if (key === "start" || key === "end" || key === "shorthand" || (key === "name" && typeof value === "string")) return undefined;
  if (value === null || typeof value !== "object" || Array.isArray(value)) return value;
  return Object.fromEntries(Object.keys(value).sort().map((k) => [k, value[k]]));
});

// A script token by token, each as written, with nothing between two but what keeps them apart:
// a line break where the source has one (so that no statement runs into the next), a space where
// the two would read as one token. The result must parse to the same program, or the build fails.
function compact_script(name, text) {
  const word = /[\w$\\\u0080-\uffff]/;
  let out = "";
  let end = 0;
  for (const token of acorn.tokenizer(text, { ecmaVersion: "latest", sourceType: "module" })) {
    const gap = text.slice(end, token.start);
    if (/[\n\r\u2028\u2029]/.test(gap)) out += "\n";
    else if (gap !== "" && out !== "") {
      const a = out.at(-1), b = text[token.start];
      if ((word.test(a) && word.test(b)) || (a === b && "+-/".includes(a)) || (a === "/" && b === "*") ||
          (/[0-9]/.test(a) && b === ".")) out += " ";
    }
    out += text.slice(token.start, token.end);
    end = token.end;
  }
  if (/[\n\r]/.test(text.slice(end))) out += "\n";
  if (tree(out) !== tree(text)) throw new Error(`${name}: compacted, it is another program`);
  return out.trimStart();
}

// A style sheet: no comments, and no spaces around its punctuation or at the starts of lines.
const compact_style = (css) => css.replace(/\/\*[^]*?\*\//g, "").replace(/\s+/g, " ")
  .replace(/ ?([{};,>]) ?/g, "$1").replace(/: /g, ":").replace(/;}/g, "}").trim();

// A module with short names for its own variables, checked to be the same program but for them.
function shorten_module(name, text) {
  const out = shorten_names(acorn, text);
  if (shape(out) !== shape(text)) throw new Error(`${name}: with short names, it is another program`);
  return out;
}

// Scripts that the page loads as classic ones: their top level is the global scope.
const classic_scripts = ["sw.js"];

function compact(name, text) {
  if (name.endsWith(".js")) return compact_script(name, classic_scripts.includes(name) ? text : shorten_module(name, text));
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

// The page's own files and the glue of the program.
const joined = ["sound_worklet.js"];
for (const entry of await readdir(site)) {
  if (/\.(js|frag|vert|webmanifest)$/.test(entry) && !stamped.includes(entry) && !joined.includes(entry)) {
    const file = join(site, entry);
    await writeFile(file, compact(entry, await readFile(file, "utf8")));
  }
}

// The joined scripts, from the templates (the music's glue from its own folder).
const source = (name) => readFileSync(join(name === "music.js" ? glue : templates, name), "utf8");
if (glue !== undefined) {
  await writeFile(join(site, "sound_worklet.js"), compact("sound_worklet.js", join_modules(acorn, "sound_worklet.js", source)));
}
const first_script = compact_script("start.js",
  as_classic_script(acorn, shorten_module("start.js", join_modules(acorn, "start.js", source)), "tarvelox_start"));
if (/<\/script/i.test(first_script)) throw new Error("start.js: its text would end the page's <script>");
// The modules joined into these are not served by themselves (a build folder may hold them from
// before).
for (const name of ["start.js", "address.js", "music_player.js", "music.js"]) await rm(join(site, name), { force: true });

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
  SIZES: ["tarvelox.wasm", "tarvelox.dat"].map((name) => `${name}=${sizes.get(name) ?? 0}`).join(" "),
}));
const worker = fill(await readFile(join(templates, "sw.js"), "utf8"), { BUILD: build, FILES: JSON.stringify(files) });
await writeFile(join(site, "sw.js"), compact("sw.js", worker));
console.log(`site build ${build}`);
