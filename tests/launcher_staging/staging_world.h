// A small world for the staging, effects and launch-file tests: the real
// launcher and spent-part plug-ins, a temporary run folder, and a launcher
// placed in free flight by a scenario written there.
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

#include "engine.h"
#include "hostsim.h"

namespace staging_test {

namespace fs = std::filesystem;

class World {
 public:
  explicit World(double dt) {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("talvor_staging_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    host::SimOptions opt;
    opt.dt = dt;
    opt.outDir = dir.string();
    opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
    opt.moduleDirs = {TALVOR_MODULE_DIR};
    sim = std::make_unique<host::Simulation>(opt);
  }
  ~World() {
    sim.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // One launcher "L" of class cls, nose up on the equator at the given altitude,
  // climbing at upSpeed relative to the air; extra lines go into its block.
  VESSEL* flyLauncher(const std::string& cls, double altitude, double upSpeed, const std::string& extra) {
    const double r = host::planet::kRadius + altitude;
    std::ostringstream s;
    s.precision(17);
    s << "BEGIN_ENVIRONMENT\n  Date MJD 60000\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n\n"
      << "BEGIN_SHIPS\nL:" << cls << "\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL "
      << -r * host::planet::kOmega << " 0 " << upSpeed << "\n  AROT 0 0 0\n"
      << extra << "END\nEND_SHIPS\n";
    const fs::path p = dir / "start.scn";
    std::ofstream(p) << s.str();
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(p.string(), &err)) << err.what();
    return vessel("L");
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

  // Sound cues of one vessel: (time, slot) of every play.
  std::vector<std::pair<double, int>> plays(const std::string& who) const {
    std::vector<std::pair<double, int>> out;
    for (const host::Event& e : sim->events())
      if (e.kind == host::Event::Sound && e.who == who && e.text.rfind("play slot ", 0) == 0)
        out.emplace_back(e.simt, std::stoi(e.text.substr(10)));
    return out;
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

inline void expectNear(const VECTOR3& a, const VECTOR3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace staging_test
