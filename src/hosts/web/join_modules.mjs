// One module from a module and those it imports, so that the browser fetches one file where it would
// fetch each in turn as it found their imports: each module's text as it is, its imports and the
// words "export" taken out, the ones it imports before it, then the first module's exports. Only
// what keeps that exact: imports of "./name.js" by names that the imported module declares under
// the same names (a default import under the name the module exports as default), no two modules
// declaring the same name at their top level; anything else fails the build. Whatever reads
// import.meta reads the joined module's, which the site serves where each of them lay.
//   join_modules(acorn, entry, read) -> text, read(name) giving the text of "./name"
//   as_classic_script(acorn, text, global) -> a classic script that leaves the module's exports in
//   globalThis[global]

const parse = (acorn, text) => acorn.parse(text, { ecmaVersion: "latest", sourceType: "module" });

// The names a declaration's pattern binds.
function pattern_names(pattern) {
  switch (pattern.type) {
    case "Identifier": return [pattern.name];
    case "ObjectPattern": return pattern.properties.flatMap((p) => pattern_names(p.type === "RestElement" ? p.argument : p.value));
    case "ArrayPattern": return pattern.elements.filter((e) => e !== null).flatMap(pattern_names);
    case "AssignmentPattern": return pattern_names(pattern.left);
    case "RestElement": return pattern_names(pattern.argument);
    default: throw new Error(`${pattern.type} in a declaration`);
  }
}

function declared_names(node) {
  if (node.type === "VariableDeclaration") return node.declarations.flatMap((d) => pattern_names(d.id));
  if (node.type === "FunctionDeclaration" || node.type === "ClassDeclaration") return [node.id.name];
  return [];
}

// A module's top-level names, its imports, its exports (exported name -> its own name) and the
// pieces of its text to leave out.
function read_module(acorn, name, text) {
  const program = parse(acorn, text);
  const declared = new Set();
  const imports = [];
  const exports = new Map();
  const cuts = [];
  const fail = (node, why) => {
    throw new Error(`${name}: ${why} (at ${JSON.stringify(text.slice(node.start, node.start + 60))})`);
  };
  for (const node of program.body) {
    if (node.type === "ImportDeclaration") {
      if (!/^\.\/[\w.-]+\.m?js$/.test(node.source.value)) fail(node, "an import not of a file beside it");
      const names = node.specifiers.map((s) => {
        if (s.type === "ImportDefaultSpecifier") return { imported: "default", local: s.local.name };
        if (s.type === "ImportSpecifier") return { imported: s.imported.name, local: s.local.name };
        return fail(node, "a namespace import");
      });
      imports.push({ from: node.source.value.slice(2), names });
      cuts.push([node.start, node.end]);
    } else if (node.type === "ExportNamedDeclaration") {
      if (node.source !== null) fail(node, "an export from another module");
      if (node.declaration !== null) {
        for (const n of declared_names(node.declaration)) exports.set(n, n);
        cuts.push([node.start, node.declaration.start]);
      } else {
        for (const s of node.specifiers) exports.set(s.exported.name, s.local.name);
        cuts.push([node.start, node.end]);
      }
    } else if (node.type === "ExportDefaultDeclaration") {
      if (node.declaration.type !== "Identifier") fail(node, "a default export of other than a name");
      exports.set("default", node.declaration.name);
      cuts.push([node.start, node.end]);
    } else if (node.type === "ExportAllDeclaration") {
      fail(node, "an export of all of another module");
    }
    for (const n of declared_names(node.type === "ExportNamedDeclaration" && node.declaration ? node.declaration : node)) {
      declared.add(n);
    }
  }
  let kept = "";
  let at = 0;
  for (const [start, end] of cuts) {
    kept += text.slice(at, start);
    at = end;
  }
  kept += text.slice(at);
  return { name, declared, imports, exports, kept };
}

export function join_modules(acorn, entry, read) {
  const modules = new Map();
  const order = [];
  const visit = (name, path) => {
    if (path.includes(name)) throw new Error(`${[...path, name].join(" -> ")}: modules that import each other`);
    if (modules.has(name)) return;
    const module = read_module(acorn, name, read(name));
    modules.set(name, module);
    for (const i of module.imports) visit(i.from, [...path, name]);
    order.push(module);
  };
  visit(entry, []);

  const owner = new Map();
  for (const m of order) {
    for (const n of m.declared) {
      if (owner.has(n)) throw new Error(`${owner.get(n)} and ${m.name} both declare ${n}`);
      owner.set(n, m.name);
    }
    for (const i of m.imports) {
      const from = modules.get(i.from);
      for (const { imported, local } of i.names) {
        const own = from.exports.get(imported);
        if (own === undefined) throw new Error(`${m.name} imports ${imported}, which ${i.from} does not export`);
        if (own !== local) throw new Error(`${m.name} imports ${imported} from ${i.from} as ${local}, which that module calls ${own}`);
      }
    }
  }
  const root = modules.get(entry);
  const list = [...root.exports].map(([exported, own]) => (exported === own ? own : `${own} as ${exported}`));
  const text = `${order.map((m) => m.kept.trim()).join("\n")}\n${list.length > 0 ? `export { ${list.join(", ")} };\n` : ""}`;
  parse(acorn, text);
  return text;
}

// A module of no imports as a classic script (for a page to run inline, before any module): its
// body in a strict function of its own, its exports an object in globalThis[global].
export function as_classic_script(acorn, text, global) {
  const module = read_module(acorn, "the module", text);
  if (module.imports.length > 0) throw new Error("a classic script cannot import");
  if (/\bimport\s*\.\s*meta\b/.test(module.kept)) throw new Error("a classic script has no import.meta");
  const fields = [...module.exports].map(([exported, own]) => (exported === own ? own : `${exported}: ${own}`));
  const script = `globalThis.${global} = (() => {\n"use strict";\n${module.kept.trim()}\nreturn { ${fields.join(", ")} };\n})();\n`;
  acorn.parse(script, { ecmaVersion: "latest", sourceType: "script" });
  return script;
}
