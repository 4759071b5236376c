// Translation against independent truths: a Kepler orbit keeps its energy and
// elements; a burn in vacuum ends at the rocket equation's speed.
#include "engine_fixture.h"

using namespace host;

TEST_F(EngineTest, CircularOrbitKeepsSemiMajorAxisOverTenRevolutions) {
  double r = planet::kRadius + 250000.0;
  double v = std::sqrt(planet::kMu / r);
  // Inclined 30 degrees so the test does not rest on an axis-aligned special case.
  double inc = 30 * RAD;
  VESSEL* s = freeVessel("Sat", "Probe", _V(r, 0, 0), _V(0, v * std::sin(inc), v * std::cos(inc)));
  ASSERT_TRUE(s);
  double a0 = specificEnergySMA(s);
  ELEMENTS el;
  ORBITPARAM prm;
  s->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  EXPECT_NEAR(el.a, r, 1e-3);
  EXPECT_NEAR(el.i, inc, 1e-9);
  EXPECT_LT(el.e, 1e-9);
  EXPECT_NEAR(el.theta, 0, 1e-9);  // ascending node where it crosses northward
  double period = prm.T;
  EXPECT_NEAR(period, 2 * PI * std::sqrt(r * r * r / planet::kMu), 1e-6);

  double worst = 0;
  for (int rev = 0; rev < 10; ++rev) {
    run(period);
    worst = std::max(worst, std::abs(specificEnergySMA(s) - a0));
  }
  EXPECT_LT(worst, 10.0);
  s->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  EXPECT_NEAR(el.a, a0, 10.0);
  EXPECT_NEAR(prm.ApD - prm.PeD, 0, 50.0);
  // After whole periods the vessel is back where it started.
  VECTOR3 pos;
  s->GetGlobalPos(pos);
  EXPECT_LT(dist(pos, _V(r, 0, 0)), 500.0);
}

TEST_F(EngineTest, ElementsOfAnEllipseNameApsidesAndPeriapsisDirection) {
  double rp = planet::kRadius + 200000.0, ra = planet::kRadius + 1000000.0;
  double a = (rp + ra) / 2, vp = std::sqrt(planet::kMu * (2 / rp - 1 / a));
  // Periapsis on +z (longitude 90 deg east), equatorial, prograde (eastward = toward -x there).
  VESSEL* s = freeVessel("Ell", "Probe", _V(0, 0, rp), _V(-vp, 0, 0));
  ASSERT_TRUE(s);
  ELEMENTS el;
  ORBITPARAM prm;
  s->GetElements(oapiGetGbodyByName("Earth"), el, &prm, 0, FRAME_EQU);
  EXPECT_NEAR(prm.PeD, rp, 1e-3);
  EXPECT_NEAR(prm.ApD, ra, 1e-3);
  EXPECT_NEAR(el.i, 0, 1e-12);
  EXPECT_NEAR(el.omegab, 90 * RAD, 1e-9);
  EXPECT_NEAR(prm.TrA, 0, 1e-9);
  EXPECT_NEAR(prm.ApT, prm.T / 2, 1e-6);
}

TEST_F(EngineTest, VacuumBurnMatchesTheRocketEquation) {
  // Far from the planet: no air and negligible gravity.
  writeClass("Stage",
             "Mass = 2000\nInertia = 3 3 2\nTank1 = 8000\n"
             "Thruster1 = 0 0 -2 0 0 1 100000 3000 1\nGroup_Main = 1\n");
  VESSEL* s = freeVessel("Stage", "Stage", _V(1e12, 0, 0), _V(0, 0, 0));
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->GetMass(), 10000);
  s->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
  double burn = 8000 * 3000 / 100000.0;  // 240 s
  run(burn + 1.0);
  VECTOR3 vel;
  s->GetGlobalVel(vel);
  double expect = 3000 * std::log(10000.0 / 2000.0);
  EXPECT_NEAR(length(vel) / expect, 1.0, 1e-3);
  EXPECT_NEAR(vel.z / expect, 1.0, 1e-3);  // along the nose, no rotation
  // The tank is exactly empty, never negative, and the engine's level fell to 0.
  EXPECT_EQ(s->GetFuelMass(), 0.0);
  EXPECT_EQ(s->GetThrusterGroupLevel(THGROUP_MAIN), 0.0);
  VECTOR3 T;
  s->GetThrustVector(T);
  EXPECT_EQ(length(T), 0.0);
}

TEST_F(EngineTest, ThrustAndForceQueriesReportTheLastStep) {
  writeClass("Stage", "Mass = 1000\nTank1 = 1000\nThruster1 = 0 0 0 0 0 1 20000 3000 1\nGroup_Main = 1\n");
  double r = planet::kRadius + 1000000.0;
  VESSEL* s = freeVessel("S", "Stage", _V(r, 0, 0), _V(0, 0, std::sqrt(planet::kMu / r)));
  ASSERT_TRUE(s);
  s->SetThrusterGroupLevel(THGROUP_MAIN, 0.5);
  sim().step();
  VECTOR3 T, F;
  s->GetThrustVector(T);
  s->GetForceVector(F);
  EXPECT_NEAR(T.z, 10000, 1e-9);
  // The total force includes gravity: weight plus thrust.
  double g = planet::kMu / (r * r);
  MATRIX3 R;
  s->GetRotationMatrix(R);
  VECTOR3 gLocal = tmul(R, _V(-g, 0, 0));
  VECTOR3 expect = _V(0, 0, 10000) + gLocal * 2000.0;
  EXPECT_LT(dist(F, expect), 1.0);
  // Flow = thrust / isp with efficiency 1.
  EXPECT_NEAR(s->GetPropellantFlowrate(s->GetPropellantHandleByIndex(0)), 10000 / 3000.0, 1e-9);
}
