// A host world for the guidance and attitude tests: the real launcher plug-ins,
// a temporary run folder, and one launcher "L" either in free flight over the
// equator or standing on the ground at a given latitude.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine.h"
#include "hostsim.h"

namespace guidance_test {

namespace fs = std::filesystem;
constexpr double kDeg = 57.29577951308232;

class World {
 public:
  explicit World(double dt = 0.02) {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("talvor_guidance_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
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

  // Launcher "L" of class cls nose up over the equator at altitude, climbing at
  // upSpeed relative to the air; lines go into its block (AP, MET, targets...).
  VESSEL* flying(const std::string& cls, double altitude, double upSpeed, const std::string& lines) {
    const double r = host::planet::kRadius + altitude;
    std::ostringstream s;
    s.precision(17);
    s << "L:" << cls << "\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL " << -r * host::planet::kOmega
      << " 0 " << upSpeed << "\n  AROT 0 0 0\n"
      << lines;
    return load(s.str());
  }

  // Launcher "L" standing on the ground (no pad) at the given latitude.
  VESSEL* landed(const std::string& cls, double latDeg, const std::string& lines) {
    std::ostringstream s;
    s << "L:" << cls << "\n  STATUS Landed Earth\n  POS 10 " << latDeg << "\n  HEADING 0\n" << lines;
    return load(s.str());
  }

  VESSEL* load(const std::string& ship) {
    const fs::path p = dir / "start.scn";
    std::ofstream(p) << "BEGIN_ENVIRONMENT\n  Date MJD 60000\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n\n"
                     << "BEGIN_SHIPS\n" << ship << "END\nEND_SHIPS\n";
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(p.string(), &err)) << err.what();
    OBJHANDLE h = oapiGetVesselByName("L");
    return h ? oapiGetVesselInterface(h) : nullptr;
  }

  // A scenario item of the launcher as saved now, read as a number.
  double savedValue(const std::string& key) {
    const fs::path p = dir / "saved.scn";
    std::string err;
    EXPECT_TRUE(sim->saveScenario(p.string(), &err)) << err;
    std::ifstream in(p);
    std::string word;
    while (in >> word)
      if (word == key) {
        double v = 0;
        in >> v;
        return v;
      }
    ADD_FAILURE() << key << " not saved";
    return 0;
  }

  void run(double seconds) {
    const int n = static_cast<int>(std::lround(seconds / sim->dt()));
    for (int i = 0; i < n; ++i) sim->step();
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

// Unit vectors east, up and north of the vessel's place, in the global frame.
struct Horizon {
  VECTOR3 east, up, north;
};

inline Horizon horizonOf(VESSEL* v) {
  MATRIX3 R;
  v->GetRotationMatrix(R);
  auto global = [&](const VECTOR3& h) {
    VECTOR3 l;
    v->HorizonInvRot(h, l);
    return mul(R, l);
  };
  return {global(_V(1, 0, 0)), global(_V(0, 1, 0)), global(_V(0, 0, 1))};
}

// Point the nose elevationDeg above the horizon toward headingDeg, rolled by
// rollDeg about the nose (0: the vessel's top faces back over the horizon).
inline void setAttitude(VESSEL* v, double elevationDeg, double headingDeg, double rollDeg) {
  const Horizon h = horizonOf(v);
  const double el = elevationDeg / kDeg, hd = headingDeg / kDeg, ro = rollDeg / kDeg;
  const VECTOR3 flat = h.north * std::cos(hd) + h.east * std::sin(hd);
  const VECTOR3 z = h.up * std::sin(el) + flat * std::cos(el);
  const VECTOR3 y0 = h.up * std::cos(el) - flat * std::sin(el);
  const VECTOR3 x0 = crossp(y0, z);
  const VECTOR3 y = y0 * std::cos(ro) + x0 * std::sin(ro);
  const VECTOR3 x = crossp(y, z);
  v->SetRotationMatrix(_M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z));
  v->SetAngularVel(_V(0, 0, 0));
}

// Speed over the local horizon, as the guidance measures it.
inline double horizontalSpeed(VESSEL* v) {
  VECTOR3 vel, pos, loc, hz;
  v->GetRelativeVel(v->GetSurfaceRef(), vel);
  v->GetGlobalPos(pos);
  v->Global2Local(pos + vel, loc);
  v->HorizonRot(loc, hz);
  return std::hypot(hz.x, hz.z);
}

}  // namespace guidance_test
