// A small world for the spent-part tests: the real plug-ins, loaded through the
// shipped class files, flown by the host.
#pragma once

#include <string>

#include "engine.h"
#include "support/sim_world.h"

namespace spentparts_test {

class SpentPartWorld : public testworld::SimWorld {
 public:
  explicit SpentPartWorld(double dt = 0.05) : SimWorld("spentparts") { start(dt); }

  // Free flight on the equator at 90 degrees east (where global +z is local up)
  // with the given velocity relative to the air, in the vessel frame; the part's
  // nose points straight up, its x axis east-west.
  static VESSELSTATUS2 freeFlight(double altitude, const VECTOR3& airVel) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    vs.rbody = oapiGetGbodyByName("Earth");
    vs.status = 0;
    vs.rpos = _V(0, 0, host::planet::kRadius + altitude);
    vs.rvel = host::planet::surfaceVel(vs.rpos) + airVel;
    return vs;
  }

  // Free flight on the equator at longitude 0 (global +x is local up): the nose
  // lies level, pointing east, and the vessel's x axis points up.
  static VESSELSTATUS2 levelFlight(double altitude, const VECTOR3& airVel) {
    VESSELSTATUS2 vs = freeFlight(altitude, airVel);
    vs.rpos = _V(host::planet::kRadius + altitude, 0, 0);
    vs.rvel = host::planet::surfaceVel(vs.rpos) + airVel;
    return vs;
  }

  // Create a vessel; fails the test (and returns null) when the host refuses.
  VESSEL* create(const std::string& name, const std::string& cls, const VESSELSTATUS2& vs) {
    host::InputError err;
    OBJHANDLE h = sim->createVessel(name, cls, vs, &err);
    EXPECT_TRUE(h != nullptr) << cls << ": " << err.what();
    return h ? oapiGetVesselInterface(h) : nullptr;
  }

  static bool exists(const std::string& name) { return oapiGetVesselByName(name.c_str()) != nullptr; }
};

inline host::VesselImpl* impl(VESSEL* v) { return host::vesselImpl(v); }

}  // namespace spentparts_test
