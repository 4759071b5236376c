// A dispersed flight: the drawn factors reach the physics (thrust, propellant
// flow and load, empty mass, drag, the air's density, the wind, the calendar and
// the attitude at lift-off) while the module reads back what it set, and an
// undispersed world flies bit for bit as before.
#include <cstring>

#include "atmosphere.h"
#include "engine_fixture.h"

using namespace host;

namespace {
// Two stages, each engine on its own tank.
constexpr const char* kTwoStages =
    "Mass = 1000\nSize = 2\nInertia = 2 2 2\nCrossSections = 4 4 4\nTank1 = 500\nTank2 = 300 100\n"
    "Thruster1 = 0 0 0 0 0 1 1000 3000 1\nThruster2 = 0 0 0 0 0 1 1000 3000 2\n";

const VECTOR3 kFar = _V(1e12, 0, 0);

// A point over the equator at this altitude, and the ground's velocity there.
VECTOR3 over(double alt) { return _V(planet::kRadius + alt, 0, 0); }
VECTOR3 groundAt(const VECTOR3& r) { return planet::surfaceVel(r); }
}  // namespace

TEST_F(EngineTest, StageFactorsReachThrustFlowLoadAndMassWhileTheModuleReadsWhatItSet) {
  writeClass("Two", kTwoStages);
  VESSEL* v = freeVessel("V", "Two", kFar, _V(0, 0, 0));
  Dispersion d;
  d.vessel = "V";
  d.thrust.stage[1] = 1.05;
  d.isp.stage[2] = 0.9;
  d.propellant.stage[2] = 1.1;
  d.propellant.all = 1.0;
  d.dryMass = 1.02;
  std::string err;
  ASSERT_TRUE(sim().disperse(d, &err)) << err;

  PROPELLANT_HANDLE t1 = v->GetPropellantHandleByIndex(0), t2 = v->GetPropellantHandleByIndex(1);
  THRUSTER_HANDLE th1 = v->GetThrusterHandleByIndex(0), th2 = v->GetThrusterHandleByIndex(1);
  EXPECT_DOUBLE_EQ(v->GetPropellantMaxMass(t2), 330);  // loaded 10 % more, in a tank as much larger
  EXPECT_DOUBLE_EQ(v->GetPropellantMass(t2), 110);
  EXPECT_DOUBLE_EQ(v->GetPropellantMass(t1), 500);
  EXPECT_DOUBLE_EQ(v->GetEmptyMass(), 1000);  // as the module set it ...
  EXPECT_DOUBLE_EQ(v->GetMass(), 1020 + 500 + 110);  // ... flown 2 % heavier
  EXPECT_DOUBLE_EQ(v->GetThrusterMax0(th1), 1000);

  struct Case {
    THRUSTER_HANDLE th;
    PROPELLANT_HANDLE tank;
    double thrust, flow;
  };
  for (const Case& c : {Case{th1, t1, 1050, 1050 / 3000.0}, Case{th2, t2, 1000, 1000 / (3000 * 0.9)}}) {
    v->SetThrusterLevel(th1, c.th == th1 ? 1 : 0);
    v->SetThrusterLevel(th2, c.th == th2 ? 1 : 0);
    sim().step();
    VECTOR3 T;
    v->GetThrustVector(T);
    EXPECT_NEAR(T.z, c.thrust, 1e-9);
    EXPECT_NEAR(v->GetPropellantFlowrate(c.tank), c.flow, 1e-12);
  }

  // A resource made later is numbered on: the factors for every stage apply to it.
  v->SetPropellantMaxMass(t2, 200);  // as the module asks, loaded as dispersed
  EXPECT_DOUBLE_EQ(v->GetPropellantMaxMass(t2), 220);
  d.thrust.all = 1.1;
  ASSERT_TRUE(sim().disperse(d, &err)) << err;
  EXPECT_DOUBLE_EQ(v->GetPropellantMaxMass(t2), 220) << "a second dispersion does not load a resource twice";
  PROPELLANT_HANDLE t3 = v->CreatePropellantResource(50);
  THRUSTER_HANDLE th3 = v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100, t3, 3000);
  v->SetThrusterLevel(th1, 0);
  v->SetThrusterLevel(th2, 0);
  v->SetThrusterLevel(th3, 1);
  sim().step();
  VECTOR3 T;
  v->GetThrustVector(T);
  EXPECT_NEAR(T.z, 110, 1e-9);
}

TEST_F(EngineTest, WindMovesTheAirAndNotTheGround) {
  // 20 m/s from the north up to 10 km, calm from 20 km; the vessel flies north at 100 m/s over the ground.
  sim();
  Dispersion d;
  d.wind = {{0, 20, 0}, {10000, 20, 0}, {20000, 0, 0}};
  struct Case {
    double alt, headWind;  // m, m/s
  };
  for (const Case& c : {Case{5000, 20}, Case{15000, 10}, Case{30000, 0}}) {
    const VECTOR3 r = over(c.alt);
    VESSEL* v = freeVessel("V" + std::to_string(int(c.alt)), "Probe", r, groundAt(r) + _V(0, 100, 0));
    std::string err;
    ASSERT_TRUE(sim().disperse(d, &err)) << err;
    VECTOR3 air;
    v->GetAirspeedVector(FRAME_HORIZON, air);  // east, up, north
    EXPECT_NEAR(air.z, 100 + c.headWind, 1e-6) << c.alt;
    EXPECT_NEAR(air.x, 0, 1e-6);
    EXPECT_NEAR(v->GetGroundspeed(), 100, 1e-6);
    EXPECT_NEAR(v->GetAirspeed(), 100 + c.headWind, 1e-6);
  }
  // Wind from the east, on a vessel standing still over the ground: the air streams westward past it.
  sim().setWind({{0, 15, 90}, {5000, 15, 90}});
  const VECTOR3 r = over(1000);
  VESSEL* still = freeVessel("S", "Probe", r, groundAt(r));
  sim().step();
  VECTOR3 air;
  still->GetAirspeedVector(FRAME_HORIZON, air);
  EXPECT_NEAR(air.x, 15, 0.5);  // the air comes at it from the east, i.e. it moves east relative to the air
  VECTOR3 drag;
  still->GetDragVector(drag);
  VECTOR3 dragH;
  still->HorizonRot(drag, dragH);
  EXPECT_LT(dragH.x, 0) << "the wind pushes it west";
}

TEST_F(EngineTest, DensityScaleAndProfileAndDragFactor) {
  writeClass("Two", kTwoStages);
  const double alt = 5000;
  const VECTOR3 r = over(alt);
  VESSEL* v = freeVessel("V", "Two", r, groundAt(r) + _V(0, 200, 0));
  VESSEL* twin = freeVessel("W", "Two", r + _V(0, 0, 1000), groundAt(r + _V(0, 0, 1000)) + _V(0, 200, 0));
  const double rho0 = v->GetAtmDensity();
  sim().step();
  Dispersion d;
  d.vessel = "V";
  d.density = {1.1, 0.05, 20000, 0};  // a quarter wave up: 5 % more
  d.drag = 1.2;
  std::string err;
  ASSERT_TRUE(sim().disperse(d, &err)) << err;
  const double h = v->GetAltitude();
  EXPECT_NEAR(v->GetAtmDensity(), atmosphere(h).rho * 1.1 * (1 + 0.05 * std::sin(2 * PI * h / 20000)), 1e-12);
  EXPECT_NEAR(v->GetAtmDensity() / rho0, 1.1 * 1.05, 2e-3);
  // The air is everyone's; the drag factor only the dispersed vessel's.
  EXPECT_NEAR(twin->GetAtmDensity() / atmosphere(twin->GetAltitude()).rho, 1.155, 1e-3);
  EXPECT_NEAR(twin->GetDynPressure(), 0.5 * twin->GetAtmDensity() * std::pow(twin->GetAirspeed(), 2), 1e-9);
  sim().step();
  VECTOR3 drag, dragTwin;
  v->GetDragVector(drag);
  twin->GetDragVector(dragTwin);
  EXPECT_NEAR(length(drag) / length(dragTwin), 1.2, 1e-3);
}

TEST_F(EngineTest, LiftoffSlipsTheCalendarAndTurnsTheAttitudeOnceFree) {
  // Standing on its touchdown points, +y is up: its engine lifts it three times its weight.
  writeClass("Lifter", "Mass = 1000\nTank1 = 500\nThruster1 = 0 0 0 0 1 0 30000 3000 1\n");
  VESSEL* v = landedVessel("P", "Lifter", 0, 0, 0);
  sim().step();
  const double mjd = sim().mjd();
  VECTOR3 pos0;
  v->GetGlobalPos(pos0);
  Dispersion d;
  d.vessel = "P";
  d.liftoffDelay = 600;
  d.liftoffAttitude = _V(1 * RAD, 0, 0);
  std::string err;
  ASSERT_TRUE(sim().disperse(d, &err)) << err;
  EXPECT_NEAR((sim().mjd() - mjd) * 86400, 600, 1e-3);
  VECTOR3 pos;
  v->GetGlobalPos(pos);
  EXPECT_NEAR(std::acos(dotp(unit(pos), unit(pos0))), planet::kOmega * 600, 1e-6) << "the planet turned under it";

  auto up = [v] {
    MATRIX3 R;
    v->GetRotationMatrix(R);
    return mul(R, _V(0, 1, 0));
  };
  auto angle = [](const VECTOR3& a, const VECTOR3& b) { return std::acos(std::min(1.0, dotp(a, b))); };
  sim().step();
  const VECTOR3 standing = up();
  EXPECT_LT(angle(standing, unit(pos)), 1e-5) << "standing, the attitude is the ground's";
  v->SetThrusterLevel(v->GetThrusterHandleByIndex(0), 1);
  sim().step();
  ASSERT_EQ(v->GetFlightStatus() & 1, 0) << "it lifted off";
  const VECTOR3 leaving = up();
  EXPECT_LT(angle(leaving, standing), 1e-4);
  sim().step();
  const VECTOR3 turned = up();
  EXPECT_NEAR(angle(turned, leaving), 1 * RAD, 1e-4) << "turned once it flies free";
  sim().step();
  EXPECT_LT(angle(up(), turned), 1e-4) << "and only once";
}

TEST_F(EngineTest, UndispersedWorldFliesBitForBitAsBefore) {
  writeClass("Two", kTwoStages);
  auto fly = [&](bool disperse) {
    resetSim();
    const VECTOR3 r = over(3000);
    VESSEL* v = freeVessel("V", "Two", r, groundAt(r) + _V(30, 250, 0), _V(0.3, 0.2, 0.1));
    v->SetThrusterLevel(v->GetThrusterHandleByIndex(0), 1);
    std::string err;
    if (disperse) EXPECT_TRUE(sim().disperse(Dispersion{}, &err)) << err;
    for (int i = 0; i < 200; ++i) sim().step();
    VECTOR3 p, u;
    v->GetGlobalPos(p);
    v->GetGlobalVel(u);
    return std::vector<double>{p.x, p.y, p.z, u.x, u.y, u.z, v->GetMass(), v->GetAtmDensity()};
  };
  const std::vector<double> plain = fly(false), dispersed = fly(true);
  EXPECT_EQ(std::memcmp(plain.data(), dispersed.data(), plain.size() * sizeof(double)), 0);
}

TEST_F(EngineTest, DispersingAMissingVesselIsRefused) {
  sim();
  Dispersion d;
  d.vessel = "nobody";
  std::string err;
  EXPECT_FALSE(sim().disperse(d, &err));
  EXPECT_NE(err.find("nobody"), std::string::npos);
}
