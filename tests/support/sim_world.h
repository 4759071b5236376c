// The world the tests fly in: a run folder of its own under the temporary
// folder, a host simulation over the shipped class files and plug-ins that
// writes into it, and helpers to load scenario text, fly, save and look at
// vessels. Each test folder's fixture builds its own scenarios on top.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "calm_clock.h"
#include "engine.h"
#include "hostsim.h"

namespace testworld {

namespace fs = std::filesystem;

// The whole file ("" when it cannot be read).
inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scenario dated mjd with the focus on "L", holding the given ship blocks.
inline std::string scenarioText(const std::string& mjd, const std::string& ships) {
  return "BEGIN_ENVIRONMENT\n  Date MJD " + mjd + "\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n" +
         "BEGIN_SHIPS\n" + ships + "END_SHIPS\n";
}

// The block of ship "L" of class cls, nose up over the equator at the altitude
// and climbing at upSpeed relative to the air, with the given lines.
inline std::string climbingShip(const std::string& cls, double altitude, double upSpeed, const std::string& lines) {
  const double r = host::planet::kRadius + altitude;
  std::ostringstream s;
  s.precision(17);
  s << "L:" << cls << "\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL " << -r * host::planet::kOmega
    << " 0 " << upSpeed << "\n  AROT 0 0 0\n"
    << lines << "END\n";
  return s.str();
}

// The vessel of that name; null when there is none.
inline VESSEL* vessel(const std::string& name) {
  OBJHANDLE h = oapiGetVesselByName(name.c_str());
  return h ? oapiGetVesselInterface(h) : nullptr;
}

// Where another vessel is, and how fast it moves, in the frame of v.
inline VECTOR3 localPos(VESSEL* v, VESSEL* other) {
  VECTOR3 g, l;
  other->GetGlobalPos(g);
  v->Global2Local(g, l);
  return l;
}
inline VECTOR3 localVel(VESSEL* v, VESSEL* other) {
  VECTOR3 a, b;
  v->GetGlobalVel(a);
  other->GetGlobalVel(b);
  MATRIX3 R;
  v->GetRotationMatrix(R);
  return tmul(R, b - a);
}

// Name of the mesh in slot idx of v; "" for an empty or deleted slot.
inline std::string meshName(const VESSEL* v, int idx) {
  auto* t = static_cast<host::MeshTemplate*>(v->GetMeshTemplate((UINT)idx));
  return t ? t->name : "";
}
inline VECTOR3 meshOffset(const VESSEL* v, int idx) {
  VECTOR3 o = _V(-999, -999, -999);
  v->GetMeshOffset((UINT)idx, o);
  return o;
}

inline void expectNear(const VECTOR3& a, const VECTOR3& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Standing on Earth at the given longitude and latitude, nose toward the heading [deg].
inline VESSELSTATUS2 landedAt(double lngDeg, double latDeg, double hdgDeg) {
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.status = 1;
  vs.surf_lng = lngDeg * RAD;
  vs.surf_lat = latDeg * RAD;
  vs.surf_hdg = hdgDeg * RAD;
  return vs;
}

// Options of a simulation over the shipped class files and plug-ins, writing
// into dir (where it also looks first for files), on a calendar clock at which
// launchers draw no hold or failure.
inline host::SimOptions shippedOptions(const fs::path& dir, double dt = 0.02,
                                       int64_t clock = calm::kClock) {
  host::SimOptions opt;
  opt.dt = dt;
  opt.outDir = dir.string();
  opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
  opt.moduleDirs = {TALVOR_MODULE_DIR};
  opt.calendarTime = clock;
  return opt;
}

class SimWorld {
 public:
  // The run folder is named after tag, the process and a count, so that no two
  // worlds share one; it goes with the world.
  explicit SimWorld(const std::string& tag) {
    static int serial = 0;
    dir = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SimWorld() {
    sim.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  // A fresh simulation in place of the last one, with the shipped options over
  // the run folder.
  host::Simulation& start(double dt = 0.02, int64_t clock = calm::kClock) {
    return start(shippedOptions(dir, dt, clock));
  }
  host::Simulation& start(const host::SimOptions& opt) {
    sim.reset();  // one simulation at a time
    sim = std::make_unique<host::Simulation>(opt);
    return *sim;
  }

  // Writes a file under the run folder, making its folders; returns its path.
  std::string write(const std::string& rel, const std::string& text) {
    const fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // Loads a scenario file, or scenario text written into the run folder, into
  // the running simulation.
  void loadScenarioFile(const std::string& path) {
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(path, &err)) << err.what();
  }
  void loadScenario(const std::string& text) { loadScenarioFile(write("start.scn", text)); }

  void run(double seconds) {
    const long n = std::lround(seconds / sim->dt());
    for (long i = 0; i < n; ++i) sim->step();
  }

  // Saves the scenario into the run folder and returns its text.
  std::string save() {
    const fs::path p = dir / "saved.scn";
    std::string err;
    EXPECT_TRUE(sim->saveScenario(p.string(), &err)) << err;
    return readFile(p);
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

}  // namespace testworld
