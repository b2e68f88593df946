#!/usr/bin/env node
// Names a built site after its contents and writes that name where the page and its service worker
// read it: index.html and sw.js from their templates, with the build's name, the list of the site's
// files (which the service worker keeps) and the sizes of the two files the progress bar counts.
// Any change to any file of the site gives a new name, so a new build replaces the offline copy.
// The page's own scripts and styles are served without their comments, which are for its readers
// here, not for every visitor's download.
//   node stamp_site.mjs <template dir> <site dir>
import { createHash } from "node:crypto";
import { readFile, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";

const [templates, site] = process.argv.slice(2);
if (templates === undefined || site === undefined) {
  console.error("usage: stamp_site.mjs <template dir> <site dir>");
  process.exit(2);
}
const stamped = ["index.html", "sw.js"];

// Whole comment lines of a script ("//" first on the line), comments of a style sheet or a page.
function without_comments(name, text) {
  if (name.endsWith(".js") || name.endsWith(".mjs")) return text.replace(/^[ \t]*\/\/.*\n/gm, "");
  if (name.endsWith(".html")) {
    return text.replace(/<!--[^]*?-->\n?/g, "").replace(/^[ \t]*\/\*[^]*?\*\/\n/gm, "").replace(/\/\*[^]*?\*\//g, "");
  }
  return text;
}

for (const entry of await readdir(site)) {
  if (entry.endsWith(".js") && !entry.startsWith("tarvelox") && !stamped.includes(entry)) {
    const file = join(site, entry);
    await writeFile(file, without_comments(entry, await readFile(file, "utf8")));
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
const page = without_comments("index.html", await readFile(join(templates, "index.html"), "utf8"));
await writeFile(join(site, "index.html"), fill(page, {
  BUILD: build,
  SIZES: ["tarvelox.wasm", "tarvelox.dat"].map((name) => `${name}=${sizes.get(name) ?? 0}`).join(" "),
}));
const worker = without_comments("sw.js", await readFile(join(templates, "sw.js"), "utf8"));
await writeFile(join(site, "sw.js"), fill(worker, { BUILD: build, FILES: JSON.stringify(files) }));
console.log(`site build ${build}`);
