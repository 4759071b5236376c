// The guidance arithmetic on its own: target figures by hand, the launch
// azimuth's edge cases, the burn integrals against numerical quadrature, the
// gravity-turn law, and the single-stage guidance flying a point mass into
// its target orbit.
#include <gtest/gtest.h>

#include <cmath>

#include "../../launcher/guidance/pegmath.h"

namespace {

using namespace talvor::peg;
constexpr double kMu = 3.986004418e14;
constexpr double kR = 6371010;

TEST(GuidanceMath, TargetSpeedUsesApogeeRadiusUpTo260km) {
  struct Case {
    double apogee, perigee, speed;  // speed worked out by hand with vis-viva
  } cases[] = {
      {250000, 250000, 7759.01811746595},  // circular: sqrt(mu / r)
      {260000, 200000, 7735.527157358231}, // inserted at the apogee radius
      {260001, 200000, 7806.160675574469}, // inserted at the perigee radius
  };
  for (const Case& c : cases)
    EXPECT_NEAR(targetOrbitSpeed(c.apogee, c.perigee, kR, kMu), c.speed, 1e-6) << c.apogee;
}

TEST(GuidanceMath, TargetEnergyIsThatOfTheMeanRadius) {
  const double cases[][2] = {{250000, 250000}, {300000, 200000}, {35786000, 200000}, {200000, 300000}};
  for (const auto& c : cases)
    EXPECT_NEAR(targetEnergy(c[0], c[1], kR, kMu), -kMu / (2 * (kR + (c[0] + c[1]) / 2)), 1e-6) << c[0];
}

TEST(GuidanceMath, InclinationBelowTheLatitudeIsRaisedNorthward) {
  const double lat = 28.5 * kRad;
  EXPECT_DOUBLE_EQ(reachableInclination(0, lat), lat);
  EXPECT_DOUBLE_EQ(reachableInclination(-10 * kRad, lat), lat);
  EXPECT_DOUBLE_EQ(reachableInclination(51.6 * kRad, lat), 51.6 * kRad);
  EXPECT_DOUBLE_EQ(reachableInclination(-60 * kRad, -lat), -60 * kRad);
}

TEST(GuidanceMath, LaunchAzimuth) {
  const double lat = 28.5 * kRad, vt = 7759.0, v0 = 408.0;
  // Inclination equal to the latitude: due east.
  EXPECT_NEAR(launchAzimuth(lat, lat, vt, v0), 90 * kRad, 1e-12);
  // Southward targets mirror the northward azimuth about east.
  const double north = launchAzimuth(60 * kRad, lat, vt, v0);
  EXPECT_GT(north, 0);
  EXPECT_LT(north, 90 * kRad);
  EXPECT_NEAR(launchAzimuth(-60 * kRad, lat, vt, v0), 180 * kRad - north, 1e-12);
  // The inertial azimuth sin(az) = cos(i) / cos(lat) tilts east by the site's speed.
  const double inertial = std::asin(std::cos(60 * kRad) / std::cos(lat));
  EXPECT_NEAR(north, std::atan2(vt * std::sin(inertial) - v0, vt * std::cos(inertial)), 1e-12);
  // A zero inclination on the equator counts as northward (no division by zero).
  EXPECT_NEAR(launchAzimuth(0, 0, vt, 465.0), 90 * kRad, 1e-12);
}

TEST(GuidanceMath, GravityTurnPitch) {
  const double r = kR + 10000, m = 500000, g = kMu / (r * r);
  // Standing start, no drag: the vertical thrust share carries gravity plus the demand.
  EXPECT_NEAR(gravityTurnPitch(kMu, r, 6, 0, m, 0, 1.5e7), std::asin(m * (g + 6) / 1.5e7), 1e-12);
  // Too little thrust: capped at 88 degrees, never above.
  EXPECT_NEAR(gravityTurnPitch(kMu, r, 6, 0, m, 0, 1e6), 88 * kRad, 1e-12);
  // No thrust, or a demand that is not a number: no pitch, not the cap.
  EXPECT_TRUE(std::isnan(gravityTurnPitch(kMu, r, 6, 0, m, 0, 0)));
  EXPECT_TRUE(std::isnan(gravityTurnPitch(kMu, r, std::nan(""), 0, m, 0, 1.5e7)));
  // Drag pulling down asks for more pitch; speed over the horizon for less.
  const double base = gravityTurnPitch(kMu, r, 6, 0, m, 1000, 1.5e7);
  EXPECT_GT(gravityTurnPitch(kMu, r, 6, -2e5, m, 1000, 1.5e7), base);
  EXPECT_LT(gravityTurnPitch(kMu, r, 6, 0, m, 3000, 1.5e7), base);
}

// b_n(t) = integral of a(s) s^n ds, c_n(t) = integral over u of b_n(u) du,
// with a(s) = ve / (tau - s): checked by Simpson's rule.
TEST(GuidanceMath, BurnIntegralsMatchQuadrature) {
  const double ve = 4530, tau = 400;
  for (double t : {10.0, 150.0, 350.0}) {
    const int n = 20000;
    const double h = t / n;
    double b[3] = {0, 0, 0}, c[2] = {0, 0};
    double bPrev[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
      // one Simpson panel [s0, s0 + h] for each b_n, then the trapezoid for c_n
      const double s0 = i * h, s1 = s0 + h / 2, s2 = s0 + h;
      auto a = [&](double s) { return ve / (tau - s); };
      for (int k = 0; k < 3; ++k)
        b[k] += h / 6 * (a(s0) * std::pow(s0, k) + 4 * a(s1) * std::pow(s1, k) + a(s2) * std::pow(s2, k));
      for (int k = 0; k < 2; ++k) {
        c[k] += h / 2 * (bPrev[k] + b[k]);
        bPrev[k] = b[k];
      }
    }
    const Integrals I = burnIntegrals(ve, tau, t);
    EXPECT_NEAR(I.b0, b[0], 1e-6 * std::fabs(b[0])) << t;
    EXPECT_NEAR(I.b1, b[1], 1e-6 * std::fabs(b[1])) << t;
    EXPECT_NEAR(I.b2, b[2], 1e-6 * std::fabs(b[2])) << t;
    EXPECT_NEAR(I.c0, c[0], 1e-5 * std::fabs(c[0])) << t;
    EXPECT_NEAR(I.c1, c[1], 1e-5 * std::fabs(c[1])) << t;
  }
}

// An upper stage left at 150 km, still climbing and short of orbit speed, flown
// as a point mass in the orbital plane by the single-stage guidance until the
// orbit has the target energy.
TEST(GuidanceMath, SingleStageGuidanceFliesIntoTheTargetOrbit) {
  const Target tgt = {250000, 250000, kR, kMu, targetOrbitSpeed(250000, 250000, kR, kMu)};
  const double F = 440000, ve = 4530, dt = 0.05;
  double r = kR + 150000, vr = 400, vt = 5200, m = 45000;
  State s;
  s.rT = kR;
  double pitch = 0;
  for (int i = 0; i < 20000; ++i) {
    const double a0 = F / m;
    const Kinematics k = {r, vr, r * vt, vt / r, a0, dt};
    if (!converged(s.A)) {
      s = State{};
      s.rT = kR;  // the reset frame keeps the last attitude
    } else {
      s.tau = ve / a0;
      singleStageCycle(s, k, tgt, ve);
      pitch = s.pitchCmd;
    }
    const double ar = vt * vt / r - kMu / (r * r) + a0 * std::sin(pitch);
    const double at = -vr * vt / r + a0 * std::cos(pitch);
    r += vr * dt;
    vr += ar * dt;
    vt += at * dt;
    m -= F / ve * dt;
    if ((vr * vr + vt * vt) / 2 - kMu / r >= targetEnergy(250000, 250000, kR, kMu)) break;
  }
  const double energy = (vr * vr + vt * vt) / 2 - kMu / r, h = r * vt;
  const double a = -kMu / (2 * energy), e = std::sqrt(std::fmax(0, 1 - h * h / (kMu * a)));
  EXPECT_NEAR(a * (1 + e) - kR, 250000, 5000);
  EXPECT_NEAR(a * (1 - e) - kR, 250000, 5000);
  EXPECT_GT(m, 12000) << "the burn should not need the whole stage";
}

// A radial share that is not finite gives no pitch: not a number (a solution
// that broke down) nor infinite (no acceleration to divide by). The saturation
// must not turn either into a full pitch-up; both forms keep the last good
// pitch command. A finite share beyond the limit still saturates.
TEST(GuidanceMath, NoPitchFromAShareThatIsNotFinite) {
  const double nan = std::nan(""), inf = INFINITY;
  for (double x : {nan, inf, -inf}) EXPECT_TRUE(std::isnan(pitchOfShare(x, 50 * kRad))) << x;
  EXPECT_EQ(pitchOfShare(2, 50 * kRad), 50 * kRad);
  EXPECT_EQ(pitchOfShare(-2, 40 * kRad), -40 * kRad);

  const Target tgt = {250000, 250000, kR, kMu, targetOrbitSpeed(250000, 250000, kR, kMu)};
  const double r = kR + 150000, vt = 5200;
  for (double a0 : {nan, 0.0}) {  // no acceleration reading; none at all
    const Kinematics k = {r, 400, r * vt, vt / r, a0, 0.02};
    State s;
    s.rT = kR;
    s.tau = 300;
    s.pitchCmd = 0.2;
    EXPECT_FALSE(singleStageCycle(s, k, tgt, 4530)) << a0;
    EXPECT_EQ(s.pitchCmd, 0.2);
    s.ve1 = 3044, s.ve2 = 4530, s.tau1 = 400, s.tau2 = 900, s.aBo = 40, s.a2 = 10, s.T1 = 60;
    s.A1 = s.B1 = 0;
    EXPECT_FALSE(twoStageCycle(s, k, tgt, true)) << a0;
    EXPECT_EQ(s.pitchCmd, 0.2);
  }
}

// The two-stage form leaves its target radius for the next single-stage cycle,
// whose mean radius starts from the previous cycle's.
TEST(GuidanceMath, TwoStageCycleKeepsTheTargetRadius) {
  const Target tgt = {300000, 200000, kR, kMu, targetOrbitSpeed(300000, 200000, kR, kMu)};
  const double r = kR + 150000, vt = 5200;
  const Kinematics k = {r, 400, r * vt, vt / r, 12, 0.02};
  State s;
  s.rT = kR;  // as initialised
  s.ve1 = 3044, s.ve2 = 4530, s.tau1 = 400, s.tau2 = 900, s.aBo = 40, s.a2 = 10, s.T1 = 60;
  ASSERT_TRUE(twoStageCycle(s, k, tgt, true));
  EXPECT_EQ(s.rT, kR + 200000);  // inserted at the perigee radius
}

}  // namespace
