// A host world for the guidance and attitude tests: the real launcher plug-ins,
// a temporary run folder, and one launcher "L" either in free flight over the
// equator or standing on the ground at a given latitude.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "support/sim_world.h"

namespace guidance_test {

constexpr double kDeg = 57.29577951308232;

class World : public testworld::SimWorld {
 public:
  explicit World(double dt = 0.02) : SimWorld("talvor_guidance") { start(dt); }

  // Launcher "L" of class cls nose up over the equator at altitude, climbing at
  // upSpeed relative to the air; lines go into its block (AP, MET, targets...).
  VESSEL* flying(const std::string& cls, double altitude, double upSpeed, const std::string& lines) {
    return load(testworld::climbingShip(cls, altitude, upSpeed, lines));
  }

  // Launcher "L" standing on the ground (no pad) at the given latitude.
  VESSEL* landed(const std::string& cls, double latDeg, const std::string& lines) {
    std::ostringstream s;
    s << "L:" << cls << "\n  STATUS Landed Earth\n  POS 10 " << latDeg << "\n  HEADING 0\n" << lines << "END\n";
    return load(s.str());
  }

  VESSEL* load(const std::string& ship) {
    loadScenario(testworld::scenarioText("60000", ship));
    return testworld::vessel("L");
  }

  // A scenario item of the launcher as saved now, read as a number.
  double savedValue(const std::string& key) {
    std::istringstream in(save());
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
