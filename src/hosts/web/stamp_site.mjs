#!/usr/bin/env node
// Names a built site after its contents and writes that name where the page and its service worker
// read it: index.html and sw.js from their templates, with the build's name, the list of the site's
// files (which the service worker keeps) and the sizes of the two files the progress bar counts.
// Any change to any file of the site gives a new name, so a new build replaces the offline copy.
// The page's own scripts, styles, shaders and manifest are served compacted: without their comments,
// which are for their readers here, and without the spaces that only lay the text out. The modules
// among the scripts (all but the service worker), the program's and the music's glue with them, are
// served with short names for their own variables (short_names.mjs).
//   node stamp_site.mjs <template dir> <site dir>
import { createHash } from "node:crypto";
import { readFile, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";

import { debian_acorn, shorten_names } from "./short_names.mjs";

const [templates, site] = process.argv.slice(2);
if (templates === undefined || site === undefined) {
  console.error("usage: stamp_site.mjs <template dir> <site dir>");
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

// The page's own files and the glue of its two WebAssembly modules.
for (const entry of await readdir(site)) {
  if (/\.(js|frag|vert|webmanifest)$/.test(entry) && !stamped.includes(entry)) {
    const file = join(site, entry);
    await writeFile(file, compact(entry, await readFile(file, "utf8")));
  }
}

const names = (await readdir(site, { withFileTypes: true }))
  .filter((entry) => entry.isFile()).map((entry) => entry.name).sort();
const hash = createHash("sha256");
const sizes = new Map();
for (const name of [...new Set([...names, ...stamped])].sort()) {
  const bytes = await readFile(stamped.includes(name) ? join(templates, name) : join(site, name));
  sizes.set(name, bytes.length);
  hash.update(`${name}\0${bytes.length}\0`).update(bytes);
}
const build = hash.digest("hex").slice(0, 16);
const files = [...new Set([...names, "index.html"])].filter((name) => name !== "sw.js").sort();

const fill = (text, values) => text.replace(/@([A-Z]+)@/g, (whole, key) => {
  if (!(key in values)) throw new Error(`no value for ${whole}`);
  return values[key];
});
const page = compact("index.html", await readFile(join(templates, "index.html"), "utf8"));
await writeFile(join(site, "index.html"), fill(page, {
  BUILD: build,
  SIZES: ["tarvelox.wasm", "tarvelox.dat"].map((name) => `${name}=${sizes.get(name) ?? 0}`).join(" "),
}));
const worker = fill(await readFile(join(templates, "sw.js"), "utf8"), { BUILD: build, FILES: JSON.stringify(files) });
await writeFile(join(site, "sw.js"), compact("sw.js", worker));
console.log(`site build ${build}`);
