// A run folder with payload files, the real plug-ins, and one launcher "L" in a
// circular orbit (or standing on the ground) built from scenario lines.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Launcher.h"
#include "engine.h"
#include "hostsim.h"

namespace payload_test {

namespace fs = std::filesystem;

class PayloadWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("talvor_payload_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    sim.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A file in the run folder, where the host looks before the shipped configuration.
  void writeFile(const std::string& rel, const std::string& text) {
    fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  // A launcher of the variant at the altitude in a circular equatorial orbit,
  // with its own lines; extra ships follow it in the scenario.
  talvor::Launcher* load(const std::string& variant, const std::string& lines, double altitude = 200000,
                         const std::string& extraShips = "") {
    const double r = host::planet::kRadius + altitude, v = std::sqrt(host::planet::kMu / r);
    std::ostringstream s;
    s.precision(17);
    s << "BEGIN_ENVIRONMENT\n  Date MJD 60000\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\nBEGIN_SHIPS\n"
      << "L:Talvor_" << variant << "\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL " << -v
      << " 0 0\n  AROT 0 0 0\n"
      << lines << "END\n"
      << extraShips << "END_SHIPS\n";
    return loadText(s.str());
  }

  talvor::Launcher* loadText(const std::string& text) {
    sim.reset();
    const fs::path p = dir / "start.scn";
    std::ofstream(p) << text;
    host::SimOptions opt;
    opt.dt = 0.02;
    opt.outDir = dir.string();
    opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
    opt.moduleDirs = {TALVOR_MODULE_DIR};
    sim = std::make_unique<host::Simulation>(opt);
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(p.string(), &err)) << err.what();
    return static_cast<talvor::Launcher*>(vessel("L"));
  }

  // Saves the world and loads the saved scenario in a fresh one.
  talvor::Launcher* reload() {
    const std::string saved = (dir / "saved.scn").string();
    std::string err;
    EXPECT_TRUE(sim->saveScenario(saved, &err)) << err;
    std::ifstream in(saved);
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str());
  }

  static VESSEL* vessel(const char* name) {
    OBJHANDLE h = oapiGetVesselByName(name);
    return h ? oapiGetVesselInterface(h) : nullptr;
  }

  // Where another vessel is, and how fast it moves, in the frame of v.
  static VECTOR3 localPos(VESSEL* v, VESSEL* other) {
    VECTOR3 g, l;
    other->GetGlobalPos(g);
    v->Global2Local(g, l);
    return l;
  }
  static VECTOR3 localVel(VESSEL* v, VESSEL* other) {
    VECTOR3 a, b;
    v->GetGlobalVel(a);
    other->GetGlobalVel(b);
    MATRIX3 R;
    v->GetRotationMatrix(R);
    return tmul(R, b - a);
  }

  // Name of the mesh in slot idx; "" for an empty or deleted slot.
  static std::string meshName(const VESSEL* v, int idx) {
    auto* t = static_cast<host::MeshTemplate*>(v->GetMeshTemplate((UINT)idx));
    return t ? t->name : "";
  }
  static VECTOR3 meshOffset(const VESSEL* v, int idx) {
    VECTOR3 o = _V(-999, -999, -999);
    v->GetMeshOffset((UINT)idx, o);
    return o;
  }

  bool logHas(const std::string& text) const {
    std::ifstream in(sim->logPath());
    for (std::string l; std::getline(in, l);)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  size_t vesselCount() const { return sim->vessels().size(); }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

inline void expectNear(const VECTOR3& a, const VECTOR3& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace payload_test
