// Short names for a module's own variables: every binding that nothing outside the module can see
// (a function's parameters and locals, a module's names that it neither imports nor exports) gets
// the shortest name that leaves every reference in its scope meaning what it meant. Property names,
// labels, imported and exported names and the globals a script reads stay as they are. A script
// that calls eval or uses with is left alone, and so is a classic script (its top level is the
// global scope, its sloppy mode hoists functions out of blocks).
//   shorten_names(acorn, text) -> text
import { createRequire } from "node:module";

// Debian's acorn, which emscripten brings along (the web build's compiler): through NODE_PATH as the
// build sets it, else where Debian keeps its node modules.
export function debian_acorn() {
  const require = createRequire(import.meta.url);
  try {
    return require("acorn");
  } catch {
    return require("/usr/share/nodejs/acorn");
  }
}

const keywords = new Set(("do if in for let new try var case else enum eval null this true void with await break " +
  "catch class const false super throw while yield delete export import public return static switch typeof " +
  "default extends finally package private continue debugger function arguments interface protected implements " +
  "instanceof undefined async of get set NaN Infinity").split(" "));

// a, b, ... z, A ... Z, $, _, then two characters and more, keywords left out.
const first_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ$_";
const next_chars = `${first_chars}0123456789`;
function nth_name(n) {
  let name = first_chars[n % first_chars.length];
  for (n = Math.floor(n / first_chars.length); n > 0; n = Math.floor((n - 1) / next_chars.length)) {
    name += next_chars[(n - 1) % next_chars.length];
  }
  return name;
}

class scope {
  constructor(parent, is_function) {
    this.parent = parent;
    this.is_function = is_function;
    this.bindings = new Map();
    this.children = [];
    this.outer_used = new Set();  // bindings of enclosing scopes referenced in this one or below
    this.free = new Set();  // names that no binding declares, read in this scope or below
    if (parent !== null) parent.children.push(this);
  }
  function_scope() {
    let s = this;
    while (!s.is_function) s = s.parent;
    return s;
  }
  declare(id, fixed = false) {
    let binding = this.bindings.get(id.name);
    if (binding === undefined) {
      binding = { name: id.name, ids: [], fixed: false, scope: this };
      this.bindings.set(id.name, binding);
    }
    binding.ids.push(id);
    binding.fixed ||= fixed;
    return binding;
  }
  lookup(name) {
    for (let s = this; s !== null; s = s.parent) {
      const binding = s.bindings.get(name);
      if (binding !== undefined) return binding;
    }
    return null;
  }
}

const is_node = (value) => value !== null && typeof value === "object" && typeof value.type === "string";

function children_of(node) {
  const out = [];
  for (const key of Object.keys(node)) {
    if (key === "type" || key === "start" || key === "end") continue;
    const value = node[key];
    if (Array.isArray(value)) out.push(...value.filter(is_node));
    else if (is_node(value)) out.push(value);
  }
  return out;
}

export function shorten_names(acorn, text) {
  const program = acorn.parse(text, { ecmaVersion: "latest", sourceType: "module" });
  const top = new scope(null, true);
  const references = [];  // [identifier, scope it is read in]
  let unsafe = false;

  // The names a declaration's pattern binds, in `target`; its defaults and computed keys are read.
  function bind_pattern(pattern, target, current, fixed = false) {
    switch (pattern.type) {
      case "Identifier": target.declare(pattern, fixed); break;
      case "ObjectPattern":
        for (const p of pattern.properties) {
          if (p.type === "RestElement") { bind_pattern(p.argument, target, current, fixed); continue; }
          if (p.computed) visit(p.key, current);
          if (p.shorthand) (p.value.type === "AssignmentPattern" ? p.value.left : p.value).shorthand_key = p.key.name;
          bind_pattern(p.value, target, current, fixed);
        }
        break;
      case "ArrayPattern": for (const e of pattern.elements) if (e !== null) bind_pattern(e, target, current, fixed); break;
      case "AssignmentPattern": bind_pattern(pattern.left, target, current, fixed); visit(pattern.right, current); break;
      case "RestElement": bind_pattern(pattern.argument, target, current, fixed); break;
      default: throw new Error(`${pattern.type} in a declaration`);
    }
  }

  function visit_function(node, current) {
    let outer = current;
    if (node.type === "FunctionExpression" && node.id) {
      outer = new scope(current, false);
      outer.declare(node.id);
    }
    const inner = new scope(outer, true);
    for (const p of node.params) bind_pattern(p, inner, inner);
    if (node.body.type === "BlockStatement") for (const s of node.body.body) visit(s, inner);
    else visit(node.body, inner);
  }

  function visit(node, current) {
    switch (node.type) {
      case "Identifier": references.push([node, current]); return;
      case "WithStatement": unsafe = true; break;
      case "CallExpression":
        if (node.callee.type === "Identifier" && node.callee.name === "eval") unsafe = true;
        break;
      case "MemberExpression":
        visit(node.object, current);
        if (node.computed) visit(node.property, current);
        return;
      case "Property": case "MethodDefinition": case "PropertyDefinition":
        if (node.computed) visit(node.key, current);
        if (node.shorthand && node.value.type === "Identifier") node.value.shorthand_key = node.key.name;
        if (node.shorthand && node.value.type === "AssignmentPattern") node.value.left.shorthand_key = node.key.name;
        if (node.value) visit(node.value, current);
        return;
      case "LabeledStatement": visit(node.body, current); return;
      case "BreakStatement": case "ContinueStatement": case "MetaProperty": return;
      case "FunctionDeclaration":
        if (node.id) current.declare(node.id, current === top && node.exported_here);
        visit_function(node, current);
        return;
      case "FunctionExpression": case "ArrowFunctionExpression": visit_function(node, current); return;
      case "ClassDeclaration":
        if (node.id) current.declare(node.id, current === top && node.exported_here);
        if (node.superClass) visit(node.superClass, current);
        visit(node.body, current);
        return;
      case "ClassExpression": {
        const inner = node.id ? new scope(current, false) : current;
        if (node.id) inner.declare(node.id);
        if (node.superClass) visit(node.superClass, inner);
        visit(node.body, inner);
        return;
      }
      case "StaticBlock": {
        const inner = new scope(current, true);
        for (const s of node.body) visit(s, inner);
        return;
      }
      case "VariableDeclaration": {
        const target = node.kind === "var" ? current.function_scope() : current;
        for (const d of node.declarations) {
          bind_pattern(d.id, target, current, target === top && node.exported_here);
          if (d.init) visit(d.init, current);
        }
        return;
      }
      case "BlockStatement": {
        const inner = new scope(current, false);
        for (const s of node.body) visit(s, inner);
        return;
      }
      case "ForStatement": case "ForInStatement": case "ForOfStatement": {
        const inner = new scope(current, false);
        for (const c of children_of(node)) visit(c, inner);
        return;
      }
      case "SwitchStatement": {
        visit(node.discriminant, current);
        const inner = new scope(current, false);
        for (const c of node.cases) visit(c, inner);
        return;
      }
      case "CatchClause": {
        const inner = new scope(current, false);
        if (node.param) bind_pattern(node.param, inner, inner);
        visit(node.body, inner);
        return;
      }
      case "ImportDeclaration":
        for (const s of node.specifiers) top.declare(s.local, true);
        return;
      case "ExportNamedDeclaration":
        if (node.declaration) {
          node.declaration.exported_here = true;
          visit(node.declaration, current);
        } else if (node.source === null) {
          for (const s of node.specifiers) {
            references.push([s.local, current]);
            s.local.exported_here = true;
          }
        }
        return;
      case "ExportDefaultDeclaration":
        if (node.declaration.id) node.declaration.exported_here = true;
        visit(node.declaration, current);
        return;
      case "ExportAllDeclaration": return;
      default: break;
    }
    for (const c of children_of(node)) visit(c, current);
  }

  for (const s of program.body) visit(s, top);
  if (unsafe) return text;

  for (const [id, where] of references) {
    const binding = where.lookup(id.name);
    if (binding === null) {
      for (let s = where; s !== null; s = s.parent) s.free.add(id.name);
      continue;
    }
    binding.ids.push(id);
    if (id.exported_here) binding.fixed = true;
    for (let s = where; s !== binding.scope; s = s.parent) s.outer_used.add(binding);
  }

  // From the outside in, so that each scope knows the names its enclosing scopes' bindings took.
  const final = new Map();
  const assign = (s) => {
    const taken = new Set(s.free);
    for (const b of s.outer_used) taken.add(final.get(b));
    const own = [...s.bindings.values()];
    for (const b of own) if (b.fixed) { final.set(b, b.name); taken.add(b.name); }
    own.filter((b) => !b.fixed).sort((x, y) => y.ids.length - x.ids.length).forEach((b) => {
      let n = 0;
      while (taken.has(nth_name(n)) || keywords.has(nth_name(n))) ++n;
      final.set(b, nth_name(n));
      taken.add(nth_name(n));
    });
    for (const c of s.children) assign(c);
  };
  assign(top);

  const edits = [];
  for (const [b, name] of final) {
    if (name === b.name) continue;
    for (const id of b.ids) edits.push([id.start, id.end, id.shorthand_key !== undefined ? `${id.shorthand_key}:${name}` : name]);
  }
  edits.sort((x, y) => x[0] - y[0]);
  let out = "";
  let at = 0;
  for (const [start, end, replacement] of edits) {
    if (start < at) throw new Error("overlapping renames");
    out += text.slice(at, start) + replacement;
    at = end;
  }
  return out + text.slice(at);
}
