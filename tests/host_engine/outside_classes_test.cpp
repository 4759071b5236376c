// The outside classes the launchers create, as shipped in config/: each loads
// as a data-only class with what the launchers rely on.
#include <gtest/gtest.h>

#include "hostsim.h"

namespace {
// Each entry names a class file under the config directory and whether the launchers hang
// something on it, in which case the test also requires a child attachment point (the `false`
// argument in `GetAttachmentHandle` asks for points that hold children).
struct Outside {
  const char* cls;
  bool needsChildPoint;
};
const Outside kClasses[] = {{"boom", false},        {"OrlenaSR", false},  {"orlenaLR", false},
                            {"orlenaRV", false},    {"orlenaLRcap", false}, {"orlenaSRcap", false},
                            {"QMS5", false},        {"spacecraft/spacecraft3", false},
                            {"TALVOR\\LES", true},  {"TALVOR\\VLES", true}};

// Every vessel in these tests starts from this state: 300 km above a 6371010 m radius, moving at
// 7700 m/s along +z relative to Earth. `version` is set to 2 so the record is read as a
// `VESSELSTATUS2`.
VESSELSTATUS2 orbitState() {
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(6371010.0 + 300000.0, 0, 0);
  vs.rvel = _V(0, 0, 7700);
  return vs;
}
}  // namespace

TEST(OutsideClasses, EachLoadsWithATankAndThePointsItNeeds) {
  host::SimOptions o;
  o.configDirs = {TALVOR_SOURCE_DIR "/config"};
  host::Simulation sim(o);
  int n = 0;
  for (const Outside& c : kClasses) {
    SCOPED_TRACE(c.cls);
    host::InputError err;
    // Each vessel gets a distinct name, v0, v1 and so on, because names must be unique in the
    // world.
    OBJHANDLE h = sim.createVessel("v" + std::to_string(n++), c.cls, orbitState(), &err);
    ASSERT_NE(h, nullptr) << err.what();
    VESSEL* v = oapiGetVesselInterface(h);
    EXPECT_GT(v->GetEmptyMass(), 0);
    EXPECT_NE(v->GetPropellantHandleByIndex(0), nullptr);
    if (c.needsChildPoint) {
      EXPECT_NE(v->GetAttachmentHandle(false, 0), nullptr);
    }
  }
}

TEST(OutsideClasses, QmsSpacecraftCanFlyTheUpperStage) {
  host::SimOptions o;
  o.configDirs = {TALVOR_SOURCE_DIR "/config"};
  host::Simulation sim(o);
  host::InputError err;
  OBJHANDLE h = sim.createVessel("QMS5", "QMS5", orbitState(), &err);
  ASSERT_NE(h, nullptr) << err.what();
  VESSEL* q = oapiGetVesselInterface(h);
  VECTOR3 ofs;
  // Mesh indices 2 and 3 must both have offsets.
  EXPECT_TRUE(q->GetMeshOffset(2, ofs));  // its own fairing halves
  EXPECT_TRUE(q->GetMeshOffset(3, ofs));
  for (THGROUP_TYPE g : {THGROUP_MAIN, THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWLEFT,
                         THGROUP_ATT_YAWRIGHT, THGROUP_ATT_BANKLEFT, THGROUP_ATT_BANKRIGHT})
    EXPECT_GT(q->GetGroupThrusterCount(g), 0u) << g;
  q->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  sim.step();
  VECTOR3 T;
  q->GetThrustVector(T);
  // After one step at full main level, the thrust read back is that of the step just taken.
  EXPECT_NEAR(T.z, 900000, 1e-6);
  // Burn time of the full tank: 86430 kg x 4581.7424 m/s / 900 kN = 440 s.
  double burn = q->GetFuelMass() * q->GetThrusterIsp0(q->GetGroupThruster(THGROUP_MAIN, 0)) / 900000;
  EXPECT_NEAR(burn, 440.0, 0.5);
}
