// The rotating surface: landed vessels stay put, lift off when their forces
// beat their weight, and falling vessels are stopped at the ground.
#include "engine_fixture.h"

using namespace host;

namespace {
const char* kLander = "Mass = 1000\nCOG_Elev = 2\nTank1 = 3000\n"
                      "Thruster1 = 0 -2 0 0 1 0 60000 3000 1\nGroup_Hover = 1\n";
}

TEST_F(EngineTest, LandedVesselStaysOnTheRotatingSurface) {
  writeClass("Lander", kLander);
  VESSEL* v = landedVessel("L", "Lander", -80.6, 28.5, 45);
  VECTOR3 p0;
  v->GetGlobalPos(p0);
  run(1000);
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  EXPECT_NEAR(lng * DEG, -80.6, 1e-9);
  EXPECT_NEAR(lat * DEG, 28.5, 1e-9);
  EXPECT_NEAR(v->GetAltitude(), 2.0, 1e-6);
  EXPECT_NEAR(host::vesselHeading(v) * DEG, 45, 1e-6);
  VESSELSTATUS2 vs{};
  vs.version = 2;
  v->GetStatusEx(&vs);
  EXPECT_EQ(vs.status, 1);
  EXPECT_NEAR(vs.surf_lng * DEG, -80.6, 1e-9);
  EXPECT_NEAR(vs.surf_hdg * DEG, 45, 1e-6);
  // The planet turned under it: the global position rotated by Omega t.
  VECTOR3 p1, vel;
  v->GetGlobalPos(p1);
  double ang = std::acos(dotp(unit(_V(p0.x, 0, p0.z)), unit(_V(p1.x, 0, p1.z))));
  EXPECT_NEAR(ang, planet::kOmega * 1000, 1e-9);
  v->GetGlobalVel(vel);
  EXPECT_LT(dist(vel, planet::surfaceVel(p1)), 1e-9);
  EXPECT_NEAR(v->GetAirspeed(), 0, 1e-9);
}

// Fixed to the surface means the same place in every frame, to the last digit:
// a guidance that compares a launch azimuth worked out from the latitude with a
// round figure must get the same answer on every frame it stands there. So
// for a standing vessel and for one hanging on it.
TEST_F(EngineTest, StandingVesselsKeepTheirPlaceToTheLastDigit) {
  writeClass("Pad", "Mass = 100000\nCOG_Elev = 5\nAttach1 = C 0 10 0 0 1 0 0 0 1 pad\n");
  writeClass("Rocket", "Mass = 1000\nAttach1 = P 0 0 -10 0 0 -1 1 0 0 pad\n");
  VESSEL* pad = landedVessel("Pad", "Pad", 15.08779, 36.66846, 90);
  VESSEL* rk = freeVessel("Rocket", "Rocket", _V(1e8, 0, 0), _V(0, 0, 0));
  pad->AttachChild(rk->GetHandle(), pad->GetAttachmentHandle(false, 0), rk->GetAttachmentHandle(true, 0));
  for (VESSEL* v : {pad, rk}) {
    double lng0, lat0, rad0;
    v->GetEquPos(lng0, lat0, rad0);
    for (int i = 0; i < 500; ++i) {
      sim().step();
      double lng, lat, rad;
      v->GetEquPos(lng, lat, rad);
      ASSERT_EQ(lat, lat0) << "step " << i;
      ASSERT_EQ(lng, lng0) << "step " << i;
      ASSERT_EQ(rad, rad0) << "step " << i;
    }
  }
}

TEST_F(EngineTest, LandedVesselLiftsOffOnlyWhenThrustBeatsWeight) {
  writeClass("Lander", kLander);
  VESSEL* v = landedVessel("L", "Lander", 10, 0, 0);
  v->SetThrusterGroupLevel(THGROUP_HOVER, 0.3);  // 18 kN against about 39 kN of weight
  run(5);
  EXPECT_EQ(v->GetFlightStatus() & 1, 1u);
  EXPECT_NEAR(v->GetAltitude(), 2.0, 1e-6);
  v->SetThrusterGroupLevel(THGROUP_HOVER, 1.0);  // 60 kN
  run(5);
  EXPECT_EQ(v->GetFlightStatus() & 1, 0u);
  EXPECT_GT(v->GetAltitude(), 10.0);
}

TEST_F(EngineTest, FallingVesselIsStoppedAtTheSurface) {
  writeClass("Lander", kLander);
  VESSEL* v = landedVessel("L", "Lander", 10, 20, 0);
  v->SetThrusterGroupLevel(THGROUP_HOVER, 1.0);
  run(20);
  ASSERT_EQ(v->GetFlightStatus() & 1, 0u);
  double top = v->GetAltitude();
  EXPECT_GT(top, 50.0);
  v->SetThrusterGroupLevel(THGROUP_HOVER, 0.0);
  run(60);
  EXPECT_EQ(v->GetFlightStatus() & 1, 1u);
  EXPECT_NEAR(v->GetAltitude(), 2.0, 1e-6);
  VECTOR3 vel, pos;
  v->GetGlobalVel(vel);
  v->GetGlobalPos(pos);
  EXPECT_LT(dist(vel, planet::surfaceVel(pos)), 1e-9);
}

TEST_F(EngineTest, AirspeedIsRelativeToTheCorotatingAir) {
  // At rest in inertial space over the equator the air streams past at the rotation speed.
  double r = planet::kRadius + 10000.0;
  VESSEL* v = freeVessel("V", "Probe", _V(r, 0, 0), _V(0, 0, 0));
  VECTOR3 h;
  v->GetHorizonAirspeedVector(h);
  EXPECT_NEAR(h.x, -planet::kOmega * r, 1e-6);  // moving west relative to the air
  EXPECT_NEAR(v->GetMachNumber(), planet::kOmega * r / std::sqrt(1.4 * 287.053 * v->GetAtmTemperature()), 1e-6);
  EXPECT_NEAR(v->GetDynPressure(), 0.5 * v->GetAtmDensity() * std::pow(planet::kOmega * r, 2), 1e-6);
  sim().step();
  VECTOR3 D;
  v->GetDragVector(D);
  VECTOR3 air;
  v->GetShipAirspeedVector(air);
  EXPECT_LT(dotp(D, air), 0);  // drag opposes the airspeed
}
