// The aerodynamic fairing half: its lift tables through the coefficient
// functions it registers, its lift and drag in flight, its control surfaces.
#include <cmath>
#include <limits>

#include "spent_part_sim.h"

using spentparts_test::impl;
using spentparts_test::SpentPartWorld;

namespace {

const char* const kClass = "TALVOR\\QMS5_f1";

}  // namespace

TEST(FairingHalfAero, CoefficientFunctionsFollowTheTables) {
  SpentPartWorld w;
  VESSEL* v = w.create("f1", kClass, SpentPartWorld::levelFlight(10000, _V(0, 0, 100)));
  ASSERT_TRUE(v);
  const auto& af = impl(v)->airfoils;
  ASSERT_EQ(af.size(), 2u);
  EXPECT_EQ(af[0]->align, LIFT_VERTICAL);
  EXPECT_EQ(af[1]->align, LIFT_HORIZONTAL);

  struct Case {
    int airfoil;
    double alphaDeg, cl;
  };
  const Case cases[] = {
      {0, 0, 0.2},    {0, 15, 0.7},    {0, 180, -0.1}, {0, -180, -0.1}, {0, -15, -0.5},
      {0, 175, 0.1},  {0, 90, 0},      {0, 35, 0.5},   {1, 45, 0.4},    {1, 90, 0},
      {1, -45, -0.4}, {1, 22.5, 0.2},  {1, 180, 0},    {1, -157.5, 0.2},
  };
  for (const auto& c : cases) {
    double cl = 99, cm = 99, cd = 99;
    af[c.airfoil]->cf(v, c.alphaDeg * RAD, 0.3, 1e6, af[c.airfoil]->ctx, &cl, &cm, &cd);
    EXPECT_NEAR(cl, c.cl, 1e-9) << "airfoil " << c.airfoil << " at " << c.alphaDeg << " deg";
    EXPECT_EQ(cm, 0.0);
  }

  // Drag: profile, angle term, induced drag of the lift, wave drag above M 0.75.
  double cl, cm, cd;
  af[0]->cf(v, 0, 0.5, 1e6, nullptr, &cl, &cm, &cd);
  EXPECT_NEAR(cd, 0.03 + 0.2 * 0.2 / (PI * 1.0 * 0.5), 1e-12);
  af[0]->cf(v, 30 * RAD, 1.05, 1e6, nullptr, &cl, &cm, &cd);
  EXPECT_NEAR(cd, 0.03 + 0.4 * 0.25 + 0.8 * 0.8 / (PI * 0.5) + 0.04, 1e-12);
  af[1]->cf(v, 45 * RAD, 0.5, 1e6, nullptr, &cl, &cm, &cd);
  EXPECT_NEAR(cd, 0.03 + 0.4 * 0.4 / (PI * 1.5 * 0.6), 1e-12);

  // An angle outside the host's range never reads past a table.
  for (double a : {4.0, -4.0, std::numeric_limits<double>::quiet_NaN()}) {
    af[0]->cf(v, a, 0.5, 1e6, nullptr, &cl, &cm, &cd);
    EXPECT_TRUE(std::isfinite(cl)) << a;
    EXPECT_GE(cl, -0.6);
    EXPECT_LE(cl, 0.9);
  }
}

TEST(FairingHalfAero, LiftInFlightMatchesTheTable) {
  for (double alphaDeg : {0.0, 15.0}) {
    SCOPED_TRACE(alphaDeg);
    SpentPartWorld w(0.005);
    const double a = alphaDeg * RAD, speed = 150;
    // Angle of attack in the vessel's y-z plane; the vessel's y axis is level here.
    VESSEL* v = w.create("f1", kClass, SpentPartWorld::levelFlight(5000, _V(0, -speed * std::sin(a), speed * std::cos(a))));
    ASSERT_TRUE(v);
    w.sim->step();
    VECTOR3 L, air;
    v->GetLiftVector(L);
    ASSERT_TRUE(v->GetShipAirspeedVector(air));
    EXPECT_NEAR(v->GetAOA(), a, 2e-3);
    // Lift stands square to the airflow (as it was during the step) and has
    // the tabulated size on the vertical airfoil (2 m2); the horizontal one
    // sees no sideslip.
    EXPECT_NEAR(dotp(L, unit(air)), 0, 2e-3 * length(L));
    double cl = length(L) / (v->GetDynPressure() * 2);
    EXPECT_NEAR(cl, alphaDeg == 0 ? 0.2 : 0.7, 5e-3);
  }
}

TEST(FairingHalfAero, DroppedWithSpeedItDeceleratesUnderDrag) {
  SpentPartWorld w(0.02);
  VESSEL* v = w.create("f1", kClass, SpentPartWorld::levelFlight(8000, _V(0, 0, 250)));
  ASSERT_TRUE(v);
  double alt0 = v->GetAltitude();
  auto levelSpeed = [&] {
    VECTOR3 h;
    v->GetHorizonAirspeedVector(h);
    return std::hypot(h.x, h.z);
  };
  double slowest = 250;
  for (int i = 0; i < 250; ++i) {  // 5 s
    w.sim->step();
    VECTOR3 D, air;
    v->GetDragVector(D);
    v->GetShipAirspeedVector(air);
    ASSERT_LT(dotp(D, air), 0) << "drag must oppose the airflow (step " << i << ")";
    double s = levelSpeed();
    EXPECT_LE(s, slowest + 1e-6) << "level speed grew at step " << i;
    slowest = std::min(slowest, s);
  }
  // Gravity alone leaves the level speed as it was; drag takes a good part.
  EXPECT_LT(levelSpeed(), 240);
  EXPECT_LT(v->GetAltitude(), alt0);
}

TEST(FairingHalfAero, ControlInputsTurnTheirSurfaces) {
  SpentPartWorld w;
  VESSEL* v = w.create("f1", kClass, SpentPartWorld::levelFlight(8000, _V(0, 0, 200)));
  VESSEL* u = w.create("f2", kClass, SpentPartWorld::levelFlight(8100, _V(0, 0, 200)));
  ASSERT_TRUE(v && u);
  ASSERT_EQ(host::animationCount(v), 3u);
  for (UINT a = 0; a < 3; ++a) EXPECT_EQ(v->GetAnimation(a), 0.5) << "animation " << a << " at rest";
  // The components are built once per module and shared by every vessel.
  const auto& av = impl(v)->anims;
  const auto& au = impl(u)->anims;
  ASSERT_EQ(av[2].comps.size(), 2u);
  for (UINT a = 0; a < 3; ++a)
    for (size_t c = 0; c < av[a].comps.size(); ++c) EXPECT_EQ(av[a].comps[c]->trans, au[a].comps[c]->trans);

  // Elevator: the pitch animation turns, and the surface pitches the body
  // without rolling it.
  v->SetControlSurfaceLevel(AIRCTRL_ELEVATOR, 1);
  for (int i = 0; i < 50; ++i) w.sim->step();
  EXPECT_NE(v->GetAnimation(2), 0.5) << "elevator";
  EXPECT_EQ(v->GetAnimation(0), 0.5);
  EXPECT_EQ(v->GetAnimation(1), 0.5);
  VECTOR3 M;
  v->GetTorqueVector(M);
  EXPECT_GT(std::fabs(M.x), 1.0) << "pitch torque";
  EXPECT_LT(std::fabs(M.z), 0.01 * std::fabs(M.x)) << "roll torque";

  // Ailerons: each through its own animation; hinged on opposite axes, their
  // lift changes are opposite and roll the body.
  v->SetControlSurfaceLevel(AIRCTRL_ELEVATOR, 0);
  v->SetControlSurfaceLevel(AIRCTRL_AILERON, 1);
  for (int i = 0; i < 50; ++i) w.sim->step();
  EXPECT_NEAR(v->GetAnimation(2), 0.5, 1e-9) << "elevator back at neutral";
  EXPECT_NE(v->GetAnimation(0), 0.5) << "aileron 1";
  EXPECT_NE(v->GetAnimation(1), 0.5) << "aileron 2";
  v->GetTorqueVector(M);
  EXPECT_GT(std::fabs(M.z), 1.0) << "roll torque";
}
