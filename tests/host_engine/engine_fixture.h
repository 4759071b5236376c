// A simulation over a private configuration folder into which a test writes
// the data-only class files it flies.
#pragma once

#include <string>

#include "engine.h"
#include "support/sim_world.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { writeClass("Probe", "Mass = 1000\nSize = 2\nInertia = 2 2 2\nCrossSections = 4 4 4\n"); }

  void writeClass(const std::string& name, const std::string& text) { world_.write("Vessels/" + name + ".cfg", text); }

  // The simulation, started on first use over the test's own class files only.
  host::Simulation& sim(double dt = 0.02) {
    if (!world_.sim) {
      host::SimOptions o;
      o.dt = dt;
      o.outDir = (world_.dir / "run").string();
      o.configDirs = {world_.dir.string()};
      world_.start(o);
    }
    return *world_.sim;
  }
  void resetSim() { world_.sim.reset(); }

  // A free vessel at position r with velocity v, attitude R (vessel -> global).
  VESSEL* freeVessel(const std::string& name, const std::string& cls, const VECTOR3& r, const VECTOR3& v,
                     const VECTOR3& arot = _V(0, 0, 0)) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    vs.rbody = oapiGetGbodyByName("Earth");
    vs.rpos = r;
    vs.rvel = v;
    vs.arot = arot;
    return create(name, cls, vs);
  }

  VESSEL* landedVessel(const std::string& name, const std::string& cls, double lngDeg, double latDeg,
                       double hdgDeg) {
    return create(name, cls, testworld::landedAt(lngDeg, latDeg, hdgDeg));
  }

  void run(double seconds) {
    sim();
    world_.run(seconds);
  }

  testworld::SimWorld world_{"host_engine"};

 private:
  VESSEL* create(const std::string& name, const std::string& cls, const VESSELSTATUS2& vs) {
    host::InputError err;
    OBJHANDLE h = sim().createVessel(name, cls, vs, &err);
    EXPECT_NE(h, nullptr) << err.message;
    return h ? oapiGetVesselInterface(h) : nullptr;
  }
};

inline double specificEnergySMA(VESSEL* v) {
  VECTOR3 r, u;
  v->GetRelativePos(oapiGetGbodyByName("Earth"), r);
  v->GetRelativeVel(oapiGetGbodyByName("Earth"), u);
  double e = dotp(u, u) / 2 - host::planet::kMu / length(r);
  return -host::planet::kMu / (2 * e);
}
