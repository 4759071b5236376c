// Vessel classes and the plug-ins that serve them.
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <memory>

#include "files.h"
#include "loader.h"

namespace host {

namespace {

// Keys are lower-cased, so "Foo/Bar" and "foo/bar" share one class; the map owns the classes until
// unloadModules.
std::map<std::string, std::unique_ptr<VesselClass>> g_classes;  // by lower-case class path
// The order matters at unload: ExitModule runs in this order and dlclose in reverse.
std::vector<std::unique_ptr<ModuleLib>> g_libs;                 // in load order

// Each char goes through unsigned char because tolower is undefined for negative values other than
// EOF.
std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The result is stored even when it is null, so an optional entry point that is absent is left
// null.
template <class F>
bool resolve(void* dl, const char* sym, F* out) {
  *out = reinterpret_cast<F>(dlsym(dl, sym));
  return *out != nullptr;
}

// For "Sub/Ship", each module folder is tried for "Sub/Ship.so" and then "Ship.so" before moving
// on to the next folder.
ModuleLib* loadModule(const ConfigFile& cfg, const ConfigFile::Item& it, InputError* err) {
  std::string name = slashPath(it.value);
  // Only libraries inside the module folders are ever handed to the loader.
  if (!confinedName(name)) {
    *err = InputError{cfg.path, it.line,
                      "module '" + it.value + "' is not a name inside the module folders (absolute or with '..')"};
    return nullptr;
  }
  std::string path;
  // The last '/'-separated component, or the whole name when there is no '/'.
  std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  for (const auto& dir : folders().moduleDirs) {
    path = findFileNoCase(dir, name + ".so");
    if (path.empty() && base != name) path = findFileNoCase(dir, base + ".so");
    if (!path.empty()) break;
  }
  if (path.empty()) {
    std::string where;
    for (const auto& dir : folders().moduleDirs) where += (where.empty() ? "" : ", ") + dir;
    *err = InputError{cfg.path, it.line, "module '" + it.value + "' not found (no " + base + ".so in " + where + ")"};
    return nullptr;
  }
  // The same resolved file gives the same record, so a library shared by several classes is opened
  // once and InitModule runs once.
  for (auto& lib : g_libs)
    if (lib->path == path) return lib.get();

  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps its
  // symbols out of lookups for libraries loaded afterwards.
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = dlerror();
    *err = InputError{cfg.path, it.line, "module '" + it.value + "' cannot be loaded: " + (why ? why : "?")};
    return nullptr;
  }
  auto lib = std::make_unique<ModuleLib>();
  lib->name = base;
  lib->path = path;
  lib->dl = dl;
  const char* missing = nullptr;
  if (!resolve(dl, "ovcInit", &lib->ovcInit)) missing = "ovcInit";
  else if (!resolve(dl, "ovcExit", &lib->ovcExit)) missing = "ovcExit";
  // InitModule and ExitModule are optional: a module with no module-wide
  // set-up may leave them out.
  resolve(dl, "InitModule", &lib->InitModule);
  resolve(dl, "ExitModule", &lib->ExitModule);
  if (missing) {
    // A library missing ovcInit or ovcExit is closed and never recorded.
    dlclose(dl);
    *err = InputError{cfg.path, it.line,
                      "module '" + it.value + "' (" + path + ") lacks the entry point " + missing};
    return nullptr;
  }
  g_libs.push_back(std::move(lib));
  ModuleLib* m = g_libs.back().get();
  // Called after the record is stored, so moduleOf already finds this instance while InitModule
  // runs.
  if (m->InitModule) m->InitModule(instanceOf(m));
  return m;
}

}  // namespace

// The instance is simply the record's address; moduleOf maps it back by a linear search of the
// loaded libraries.
HINSTANCE instanceOf(const ModuleLib* lib) { return reinterpret_cast<HINSTANCE>(const_cast<ModuleLib*>(lib)); }

const ModuleLib* moduleOf(HINSTANCE inst) {
  for (auto& lib : g_libs)
    if (instanceOf(lib.get()) == inst) return lib.get();
  return nullptr;
}

VesselClass* findVesselClass(const std::string& classname, InputError* err) {
  InputError local;
  // Lets callers pass a null err.
  if (!err) err = &local;
  std::string key = lower(classname);
  auto hit = g_classes.find(key);
  if (hit != g_classes.end()) return hit->second.get();

  std::string rel = slashPath(classname);
  std::string path;
  // A name that is not confined is never looked up and falls through to the "unknown vessel class"
  // error.
  if (confinedName(rel)) {
    path = findConfigFile("Vessels/" + rel + ".cfg");
    if (path.empty()) path = findConfigFile(rel + ".cfg");
  }
  if (path.empty()) {
    *err = InputError{"", 0, "unknown vessel class '" + classname + "' (no class file Vessels/" + rel + ".cfg)"};
    return nullptr;
  }
  auto cls = std::make_unique<VesselClass>();
  cls->name = classname;
  if (!parseConfigFile(path, &cls->cfg, err)) return nullptr;
  if (const auto* mod = cls->cfg.find("Module")) {
    if (mod->value.empty()) {
      *err = InputError{path, mod->line, "Module item without a module name"};
      return nullptr;
    }
    cls->lib = loadModule(cls->cfg, *mod, err);
    if (!cls->lib) return nullptr;
  }
  // A class is cached only after its file parsed and its module loaded, so a failed class is tried
  // afresh on its next lookup.
  VesselClass* out = cls.get();
  g_classes[key] = std::move(cls);
  return out;
}

// Classes are dropped first because they point at library records.
void unloadModules() {
  g_classes.clear();
  for (auto& lib : g_libs)
    if (lib->ExitModule) lib->ExitModule(instanceOf(lib.get()));
  for (auto it = g_libs.rbegin(); it != g_libs.rend(); ++it) dlclose((*it)->dl);
  g_libs.clear();
}

}  // namespace host
