// The site's joined scripts (src/hosts/web/join_modules.mjs): a small module graph run in node as
// separate files and as the one module joined from them must export the same values and run each
// module's top level once, in the same order; the graphs it cannot join exactly fail, naming why;
// the first script as a classic script leaves its exports in the global it is given, in strict mode.
//   node tests/web/join_modules_test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import vm from "node:vm";

import { as_classic_script, join_modules } from "../../src/hosts/web/join_modules.mjs";
import { debian_acorn } from "../../src/hosts/web/short_names.mjs";

const acorn = debian_acorn();

// Each module notes its top level's run in globalThis.order.
const graph = {
  "entry.js": `
    import create, { helper } from "./glue.js";
    import { shared } from "./shared.js";
    order.push("entry");
    export const made = create(2);
    export { helper as renamed, shared };
    export function uses_meta() { return typeof import.meta.url; }`,
  "glue.js": `
    import { shared } from "./shared.js";
    order.push("glue");
    var create = (n) => n * shared;
    export function helper() { return "helper"; }
    export default create;`,
  "shared.js": `
    order.push("shared");
    export const shared = 21;`,
};

async function run_files(files, entry) {
  const dir = await mkdtemp(join(tmpdir(), "tarvelox-join-"));
  try {
    for (const [name, text] of Object.entries(files)) await writeFile(join(dir, name), text);
    globalThis.order = [];
    const module = await import(pathToFileURL(join(dir, entry)).href);
    return { exports: Object.fromEntries(Object.entries(module).map(([k, v]) => [k, typeof v === "function" ? v() : v])), order: globalThis.order };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test("a graph joined: the same exports, each module's top level once and in the same order", async () => {
  const joined = join_modules(acorn, "entry.js", (name) => graph[name]);
  assert.doesNotMatch(joined, /\bimport\s*[{\w]/, "an import left in");
  const apart = await run_files(graph, "entry.js");
  const together = await run_files({ "joined.js": joined }, "joined.js");
  assert.deepEqual(apart.order, ["shared", "glue", "entry"]);
  assert.deepEqual(together, apart);
  assert.deepEqual(Object.keys(together.exports).sort(), ["made", "renamed", "shared", "uses_meta"]);
});

test("graphs that cannot be joined exactly fail, saying why", () => {
  const cases = [
    ["two modules declare one name", { "a.js": `import { x } from "./b.js"; const y = 1; export { x, y };`, "b.js": `export const x = 1; const y = 2;` }, /both declare y/],
    ["an import under another name", { "a.js": `import { x as z } from "./b.js"; export { z };`, "b.js": `export const x = 1;` }, /as z, which that module calls x/],
    ["a default import under another name", { "a.js": `import z from "./b.js"; export { z };`, "b.js": `const x = 1; export default x;` }, /as z, which that module calls x/],
    ["a name the module does not export", { "a.js": `import { w } from "./b.js"; export { w };`, "b.js": `export const x = 1;` }, /imports w, which b.js does not export/],
    ["a namespace import", { "a.js": `import * as b from "./b.js"; export { b };`, "b.js": `export const x = 1;` }, /a namespace import/],
    ["modules that import each other", { "a.js": `import { x } from "./b.js"; export const y = x;`, "b.js": `import { y } from "./a.js"; export const x = 1;` }, /a\.js -> b\.js -> a\.js/],
    ["an export of all of a module", { "a.js": `export * from "./b.js";`, "b.js": `export const x = 1;` }, /an export from another module|an export of all/],
    ["a default export of an expression", { "a.js": `import x from "./b.js"; export { x };`, "b.js": `export default 1 + 1;` }, /a default export of other than a name/],
    ["an import from elsewhere", { "a.js": `import { x } from "node:fs"; export { x };` }, /an import not of a file beside it/],
  ];
  for (const [what, files, why] of cases) {
    assert.throws(() => join_modules(acorn, "a.js", (name) => files[name]), why, what);
  }
});

test("the first script as a classic script: its exports in the global, strict, no module syntax left", () => {
  const module = `
    const local = 20;
    export const value = local + 1;
    export function add(n) { return n + value; }
    export function sloppy() { undeclared_name = 1; }`;
  const script = as_classic_script(acorn, module, "first_steps");
  const context = vm.createContext({});
  vm.runInContext(script, context);
  assert.equal(context.first_steps.value, 21);
  assert.equal(context.first_steps.add(1), 22);
  assert.equal(context.local, undefined, "a module's own name left in the global scope");
  assert.throws(() => context.first_steps.sloppy(), /undeclared_name is not defined/);
  assert.throws(() => as_classic_script(acorn, `import { x } from "./x.js"; export { x };`, "g"), /cannot import/);
  assert.throws(() => as_classic_script(acorn, `export const u = import.meta.url;`, "g"), /no import.meta/);
});
