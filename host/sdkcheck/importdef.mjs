// Writes the module-definition file of an import library from clang's JSON
// dump of the API headers (-ast-dump=json, filtered by name): every function
// and member function the headers declare without defining it, under the
// symbol name the 32-bit Windows compiler gives it. With --imported only the
// ones declared dllimport (the host's); with --names=A,B,... only those
// functions (a plug-in's published functions, declared plainly).
//
//   node importdef.mjs LIBRARY (--imported | --names=A,B) < dumps > lib.def
import { readFileSync } from "node:fs";

const [library, mode] = process.argv.slice(2);
if (!library || !/^--(imported|names=.+)$/.test(mode ?? "")) {
  console.error("usage: importdef.mjs LIBRARY (--imported | --names=A,B,...) < clang-json-dumps");
  process.exit(2);
}
const wanted = mode.startsWith("--names=") ? new Set(mode.slice(8).split(",")) : null;

const functionKinds = new Set(["FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl"]);
const hasAttr = (d, kind) => (d.inner ?? []).some((x) => x.kind === kind);
const defined = (d) => (d.inner ?? []).some((x) => x.kind === "CompoundStmt") || d.explicitlyDefaulted || d.explicitlyDeleted;

const code = new Set();
const data = new Set();

// The dump names symbols as they are in the object files, with the target's
// leading underscore; a .def file names them without it.
const symbol = (mangled) => mangled.replace(/^_/, "");

function addFunction(d, imported) {
  if (!functionKinds.has(d.kind) || d.isImplicit || d.pure || defined(d) || !d.mangledName) return;
  if (wanted ? !wanted.has(d.name) : !(imported || hasAttr(d, "DLLImportAttr"))) return;
  const name = symbol(d.mangledName);
  code.add(name);
  // The compiler emits constructors and destructors twice (complete and base
  // object); a derived class calls the base form.
  if (d.kind === "CXXConstructorDecl") code.add(name.replace(/C1E/, "C2E"));
  if (d.kind === "CXXDestructorDecl") code.add(name.replace(/D1E/, "D2E"));
}

function visit(d, imported) {
  if (d.kind === "CXXRecordDecl" && d.completeDefinition) {
    const recImported = !wanted && hasAttr(d, "DLLImportAttr");
    const methods = (d.inner ?? []).filter((x) => functionKinds.has(x.kind));
    for (const m of methods) addFunction(m, recImported);
    // A class whose virtual functions live in the host has its virtual table
    // and type record there too.
    if (recImported && methods.some((m) => m.virtual && !m.pure && !defined(m) && !m.isImplicit)) {
      const tag = mangledTag(methods);
      if (tag) for (const p of ["_ZTV", "_ZTI"]) data.add(p + tag);
    }
  } else if (d.kind === "NamespaceDecl" || d.kind === "LinkageSpecDecl") {
    for (const x of d.inner ?? []) visit(x, imported);
  } else {
    addFunction(d, imported);
  }
}

// The class's own mangled name, taken from one of its members' (N<class><member>E...).
function mangledTag(methods) {
  for (const m of methods) {
    const hit = /^_?_ZNK?(\d+[A-Za-z_]\w*)/.exec(m.mangledName ?? "");
    if (hit) {
      const len = parseInt(hit[1], 10);
      const digits = String(len).length;
      return hit[1].slice(0, digits + len);
    }
  }
  return null;
}

const text = readFileSync(0, "utf8");
for (const chunk of text.split(/^}$/m)) {
  const body = chunk.slice(chunk.indexOf("{"));
  if (!body.trim()) continue;
  visit(JSON.parse(body + "}"), false);
}

if (code.size === 0) {
  console.error(`importdef.mjs: no functions for ${library} in the dump`);
  process.exit(1);
}
const lines = [`LIBRARY ${library}`, "EXPORTS", ...[...code].sort(), ...[...data].sort().map((s) => `${s} DATA`)];
console.log(lines.join("\n"));
