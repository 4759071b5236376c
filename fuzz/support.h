// What the fuzz targets share: a folder of their own for the files they hand
// to the readers, a world set up as the program sets it up, and the way a
// broken promise of a reader ends the run (as a crash libFuzzer keeps).
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#ifdef TALVOR_FUZZ_HOST
#include "calm_clock.h"
#include "hostsim.h"
#endif

namespace fuzz {

namespace fs = std::filesystem;

// Stop with a message: libFuzzer records the input that got here.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A fresh folder of this process, removed when it ends.
inline const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "talvor-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a scratch folder in " + fs::temp_directory_path().string());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch(), ec);
    });
    return fs::path(tmpl);
  }();
  return dir;
}

// An empty folder of that name inside the scratch folder.
inline fs::path freshDir(const std::string& name) {
  const fs::path d = scratch() / name;
  std::error_code ec;
  fs::remove_all(d, ec);
  fs::create_directories(d);
  return d;
}

inline void writeFile(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  if (!out) fail("cannot write " + p.string());
}

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

#ifdef TALVOR_FUZZ_HOST
// The host unloads a plug-in when its world ends; libFuzzer keeps reading the
// coverage counters of every library it has seen, so each vessel module is
// held loaded for the whole run (the host still calls its InitModule and
// ExitModule with each world).
inline void holdModules() {
  for (const auto& e : fs::directory_iterator(TALVOR_MODULE_DIR))
    if (e.path().extension() == ".so" && !::dlopen(e.path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
      fail(std::string("cannot load ") + e.path().string() + ": " + ::dlerror());
}

// A world as `talvor fly` makes it, its run folder given; the calendar clock is
// fixed so an input flies the same way every time it is run.
inline host::SimOptions worldOptions(const fs::path& runDir) {
  host::SimOptions o;
  o.dt = 0.02;
  o.outDir = runDir.string();
  o.configDirs = {TALVOR_SOURCE_DIR "/config"};
  o.moduleDirs = {TALVOR_MODULE_DIR};
  o.calendarTime = calm::kClock;
  return o;
}

// What the user does before a frame (numbered from 0).
using UserInput = std::function<void(host::Simulation&, int frame)>;

// Load a scenario, fly it for some frames, save it, and load the save again: a
// scenario the host accepted and saved must load as it was saved. False when
// the scenario itself is refused (bad input is the reader's to refuse).
inline bool flySaveReload(const fs::path& runDir, const fs::path& scenario, int frames, const UserInput& user = {}) {
  const fs::path saved = runDir / "saved.scn";
  {
    host::Simulation sim(worldOptions(runDir));
    host::InputError err;
    if (!sim.loadScenario(scenario.string(), &err)) return false;
    for (int i = 0; i < frames; ++i) {
      if (user) user(sim, i);
      sim.step();
    }
    std::string why;
    // A world that went out of bounds is not saved, and says so; that is no fault.
    if (!sim.saveScenario(saved.string(), &why)) return true;
  }
  host::Simulation again(worldOptions(runDir));
  host::InputError err;
  if (!again.loadScenario(saved.string(), &err)) fail("the saved scenario does not load again: " + err.what());
  return true;
}
#endif

}  // namespace fuzz
