// The site's short names for a module's own variables (src/hosts/web/short_names.mjs): each module
// below runs in node before and after, and must give the same results and export the same names.
// Their own variables are called local_*, and each must have another name after; the names called
// kept_* (properties, labels, globals, exports, imports, and variables written as shorthand
// properties, which stay as the properties' names) must all still be there.
//   node tests/web/short_names_test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";

import { debian_acorn, shorten_names } from "../../src/hosts/web/short_names.mjs";

const acorn = debian_acorn();

const run = async (text) => import(`data:text/javascript,${encodeURIComponent(text)}`);
const names = (text, prefix) => new Set(text.match(new RegExp(`\\b${prefix}\\w*`, "g")) ?? []);

async function same_module(text) {
  const out = shorten_names(acorn, text);
  const [before, after] = [await run(text), await run(out)];
  assert.deepEqual(Object.keys(after), Object.keys(before), "exported names");
  for (const key of Object.keys(before)) {
    // A function's export is compared by what it returns (given 21 where it takes arguments).
    const value = (m) => (typeof m[key] === "function" ? m[key](21) : m[key]);
    assert.deepEqual(value(after), value(before), `export ${key}`);
  }
  assert.deepEqual([...names(out, "local_")], [], "local names left");
  assert.deepEqual(names(out, "kept_"), names(text, "kept_"), "kept names");
  assert.equal(shorten_names(acorn, out), out, "a second pass changes something");
  return out;
}

const cases = [
  ["closures and shadowing: each reference keeps its binding", `
    const local_x = 1;
    function local_outer(local_y) {
      const local_inner = (local_x) => local_x * 10 + local_y;
      { const local_y = 5; var local_hoisted = local_inner(local_y) + local_x; }
      return [local_inner(2), local_hoisted, local_y];
    }
    const kept_v = { kept_v: 2, kept_w: 3 }, local_w = kept_v.kept_w;
    export const kept_result = [local_outer(3), kept_v.kept_v, kept_v["kept_v"], local_w];`],
  ["hoisting: functions and vars read before they are declared, let read later by a closure", `
    const local_read = () => local_late;
    export const kept_result = [local_early(), typeof local_var, local_f()];
    function local_early() { return local_second() + 1; }
    function local_second() { return 41; }
    if (true) { var local_var = 1; }
    let local_late = 7;
    function local_f() { try { return local_read(); } catch (local_e) { return local_e.constructor.name; } }
    export const kept_later = local_read();`],
  ["shorthand properties, destructuring with defaults and rest, in declarations, parameters and assignments", `
    const local_a = 1, local_b = { kept_c: [2, 3], kept_d: 4 };
    const { kept_c: [local_c0, ...local_tail], kept_d = 9, kept_e = 10, ...local_others } = local_b;
    function local_f({ kept_x, kept_y = 2 }, [local_z] = [3], ...local_rest) { return { kept_x, kept_y, kept_z: local_z, kept_rest: local_rest }; }
    let local_p, local_q;
    ({ kept_p: local_p, kept_q: local_q = 6 } = { kept_p: 5 });
    let kept_m, kept_n;
    ({ kept_m, kept_n = 8 } = { kept_m: 7 });
    export const kept_result = [local_a, local_c0, local_tail, { kept_d, kept_e }, local_others,
      local_f({ kept_x: 1 }, undefined, 4, 5), local_p, local_q, { kept_m, kept_n }];`],
  ["globals read inside a scope with more variables than there are names of one and two letters before if", `
    globalThis.a = 100; globalThis.b = 20; globalThis.kept_global = 3;
    export function kept_result() {
      ${Array.from({ length: 400 }, (_, i) => `const local_v${i} = ${i};`).join(" ")}
      return [a + b + kept_global, ${Array.from({ length: 400 }, (_, i) => `local_v${i}`).join(" + ")}, typeof kept_undeclared];
    }`],
  ["labels, break and continue beside variables of the same names", `
    export function kept_result() {
      const local_out = [], kept_outer = 10;
      kept_outer: for (let local_i = 0; local_i < 4; ++local_i) {
        kept_inner: for (const local_j of [0, 1, 2]) {
          if (local_j === local_i) continue kept_outer;
          if (local_j > 1) break kept_inner;
          local_out.push([local_i, local_j]);
        }
      }
      return [local_out, kept_outer];
    }`],
  ["classes: methods, fields, statics, getters, computed keys, private names, a named class expression", `
    const local_key = "kept_computed";
    class local_base { constructor(local_v) { this.kept_v = local_v; } kept_get() { return this.kept_v; } }
    class local_derived extends local_base {
      kept_field = local_key.length;
      #kept_private = 2;
      static kept_static = "s";
      [local_key]() { return this.#kept_private; }
      get kept_twice() { return 2 * this.kept_get(); }
    }
    const local_expr = class local_self { static kept_me() { return local_self.name.length > 0; } };
    const local_o = new local_derived(21);
    export const kept_result = [local_o.kept_field, local_o.kept_computed(), local_derived.kept_static,
      local_o.kept_twice, local_expr.kept_me()];`],
  ["catch, loops' own bindings captured per turn, switch cases", `
    export function kept_result() {
      const local_fns = [];
      for (let local_i = 0; local_i < 3; ++local_i) local_fns.push(() => local_i);
      const local_seen = [];
      for (const [local_k, local_v] of Object.entries({ kept_a: 1, kept_b: 2 })) local_seen.push(local_k + local_v);
      let local_caught;
      try { null.kept_x; } catch ({ name: local_caught_name }) { local_caught = local_caught_name; }
      let local_s;
      switch (local_seen.length) { case 2: { let local_t = "two"; local_s = local_t; break; } default: local_s = "other"; }
      return [local_fns.map((local_f) => local_f()), local_seen, local_caught, local_s];
    }`],
  ["a named function expression calling itself, arguments, defaults reading earlier parameters", `
    const local_fact = function local_self(local_n) { return local_n <= 1 ? 1 : local_n * local_self(local_n - 1); };
    function local_args(local_a, local_b = local_a * 2) { return [arguments.length, local_a, local_b]; }
    const local_tpl = (local_x) => \`<\${local_x}:\${typeof local_x}>\`;
    export const kept_result = [local_fact(5), local_args(3), local_args(3, 4), local_tpl(1), typeof import.meta.url];`],
  ["exports by specifier and by default, and what a module imports, keep their names", `
    import { strictEqual as kept_equal } from "node:assert";
    const kept_value = 3;
    function kept_twice(local_x) { kept_equal(typeof local_x, "number"); return 2 * local_x; }
    export { kept_value as kept_exported, kept_twice };
    export default function () { return kept_twice(kept_value); }`],
];

test("modules give the same results with short names", async () => {
  for (const [name, text] of cases) {
    try {
      await same_module(text);
    } catch (error) {
      error.message = `${name}: ${error.message}`;
      throw error;
    }
  }
});

test("a module that calls eval or reads its variables by name otherwise keeps every name", async () => {
  const text = `
    const local_x = 2;
    export const kept_result = eval("local_x * 3");`;
  assert.equal(shorten_names(acorn, text), text);
  assert.equal((await run(text)).kept_result, 6);
});
