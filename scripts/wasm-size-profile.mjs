#!/usr/bin/env node
// A wasm's size by function: each function body's bytes, raw and as gzip -9 takes it alone, largest
// first, with the names the name section gives (link with --profiling-funcs to keep them), and the
// totals of the code, data and other sections. Demangles through c++filt when it is there.
//   scripts/wasm-size-profile.mjs FILE.wasm [COUNT]     (COUNT: how many functions, default 20)
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";

const [file, count_text] = process.argv.slice(2);
if (file === undefined) {
  console.error("usage: wasm-size-profile.mjs FILE.wasm [COUNT]");
  process.exit(2);
}
const count = Number(count_text ?? 20);
const bytes = readFileSync(file);
if (bytes.readUInt32LE(0) !== 0x6d736100) {
  console.error(`wasm-size-profile: ${file} is not a WebAssembly module`);
  process.exit(1);
}

let at = 8;
function leb() {
  let value = 0, shift = 0, byte;
  do {
    byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return value;
}
function name_at() {
  const length = leb();
  const text = bytes.toString("utf8", at, at + length);
  at += length;
  return text;
}

const section_names = ["custom", "type", "import", "function", "table", "memory", "global", "export",
  "start", "element", "code", "data", "data count"];
const sections = new Map();
let imported_functions = 0;
const bodies = [];
const names = new Map();
while (at < bytes.length) {
  const id = bytes[at++];
  const size = leb();
  const end = at + size;
  let label = section_names[id] ?? `section ${id}`;
  if (id === 0) {
    const start = at;
    const custom = name_at();
    label = `custom "${custom}"`;
    if (custom === "name") {
      while (at < end) {
        const sub = bytes[at++];
        const sub_end = leb() + at;
        if (sub === 1) {
          for (let n = leb(); n > 0; --n) {
            const index = leb();
            names.set(index, name_at());
          }
        }
        at = sub_end;
      }
    }
    at = start;
  } else if (id === 2) {
    for (let n = leb(); n > 0; --n) {
      name_at();
      name_at();
      const kind = bytes[at++];
      if (kind === 0) { leb(); ++imported_functions; }
      else if (kind === 1) { at++; const flags = leb(); leb(); if (flags & 1) leb(); }
      else if (kind === 2) { const flags = leb(); leb(); if (flags & 1) leb(); }
      else if (kind === 3) { at += 2; }
      else if (kind === 4) { at++; leb(); }
    }
  } else if (id === 10) {
    for (let n = leb(); n > 0; --n) {
      const body_size = leb();
      bodies.push({ index: imported_functions + bodies.length, start: at, size: body_size });
      at += body_size;
    }
  }
  sections.set(label, (sections.get(label) ?? 0) + size);
  at = end;
}

const by_size = bodies.sort((a, b) => b.size - a.size);
const shown = by_size.slice(0, count);
let plain = shown.map((f) => names.get(f.index) ?? `function ${f.index}`);
try {
  plain = execFileSync("c++filt", { input: plain.join("\n") + "\n" }).toString().trimEnd().split("\n");
} catch {
  // no c++filt: mangled names it is
}

const kib = (n) => `${(n / 1024).toFixed(1).padStart(6)} KiB`;
const code_total = bodies.reduce((sum, f) => sum + f.size, 0);
console.log(`${file}: ${kib(bytes.length)} raw, ${kib(gzipSync(bytes, { level: 9 }).length)} gzip -9`);
for (const [label, size] of [...sections].sort((a, b) => b[1] - a[1])) {
  console.log(`  ${label.padEnd(20)} ${kib(size)}`);
}
console.log(`${bodies.length} functions, ${kib(code_total)} of code; the ${shown.length} largest ` +
  `(bytes raw, gzip -9 alone, share of the code):`);
shown.forEach((f, i) => {
  const gz = gzipSync(bytes.subarray(f.start, f.start + f.size), { level: 9 }).length;
  const share = (100 * f.size / code_total).toFixed(1);
  console.log(`  ${String(f.size).padStart(7)} ${String(gz).padStart(6)} ${share.padStart(5)} %  ${plain[i]}`);
});
