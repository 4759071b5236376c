// The attitude loops against the host's signs: a launcher resumed in flight
// below 35 km redoes its pitch-over (toward north, as it never stood on a pad
// here) from a tilted and rolled attitude, holds it, and then flies the
// gravity turn's pitch on the flight heading.
#include <cmath>
#include <vector>

#include "guidance_world.h"

namespace {

using guidance_test::kDeg;
using guidance_test::World;

const char* kAscent =
    "  STAGE 0\n  FAIRINGON 1\n  GLIMIT 10\n  GTVACC 6\n  TGT_APOGEE 250000\n  TGT_PERIGEE 250000\n"
    "  TGT_INC 51.6\n  MET -3\n  AP 1\n";

struct Sample {
  double t, pitch, heading, bank;  // deg
  VECTOR3 w;                       // deg/s
};

std::vector<Sample> fly(World& w, VESSEL* v, double seconds) {
  std::vector<Sample> out;
  const int n = static_cast<int>(seconds / w.sim->dt());
  for (int i = 0; i < n; ++i) {
    w.sim->step();
    VECTOR3 av;
    v->GetAngularVel(av);
    out.push_back({w.sim->simTime(), v->GetPitch() * kDeg, host::vesselHeading(v) * kDeg, v->GetBank() * kDeg, av * kDeg});
  }
  return out;
}

// The first sample at the pitch-over target: 88 degrees up, heading north, wings level.
const Sample* alignment(const std::vector<Sample>& s) {
  for (const Sample& x : s) {
    const double hd = std::remainder(x.heading, 360.0);
    if (std::fabs(x.pitch - 88) < 0.05 && std::fabs(hd) < 1.5 && std::fabs(x.bank) < 0.05) return &x;
  }
  return nullptr;
}

TEST(Attitude, PointAlongReachesThePitchOverAttitudeWithinItsRateLimits) {
  struct Case {
    const char* cls;
    double pitchLimit;  // deg/s
  } cases[] = {{"Talvor_C", 2}, {"Talvor_L", 5}};
  for (const Case& c : cases) {
    World w;
    VESSEL* v = w.flying(c.cls, 2000, 100, kAscent);
    ASSERT_NE(v, nullptr);
    guidance_test::setAttitude(v, 75, 90, 40);  // tilted east, rolled
    const std::vector<Sample> s = fly(w, v, 45);
    const Sample* a = alignment(s);
    ASSERT_NE(a, nullptr) << c.cls << " never reached 88 deg north, wings level; last pitch " << s.back().pitch
                          << " heading " << s.back().heading << " bank " << s.back().bank;
    double maxPitchRate = 0;
    for (const Sample& x : s)
      if (x.t <= a->t) maxPitchRate = std::fmax(maxPitchRate, std::fabs(x.w.x));
    // The loop stops pushing at the limit; what is left is the overshoot of the
    // last push and the coupling with the roll; unlimited, the rate would keep growing.
    EXPECT_LT(maxPitchRate, c.pitchLimit * 1.5) << c.cls;
    // The 5 s hold keeps the attitude still.
    for (const Sample& x : s) {
      if (x.t > a->t + 0.5 && x.t < a->t + 4.5) {
        EXPECT_NEAR(x.pitch, 88, 0.2) << c.cls << " at " << x.t;
      }
    }
  }
}

TEST(Attitude, SteerToPitchFliesTheGravityTurnPitch) {
  World w;
  VESSEL* v = w.flying("Talvor_C", 2000, 100, kAscent);
  ASSERT_NE(v, nullptr);
  w.run(40);  // pitch-over, hold, and the start of the turn
  const double mu = 3.986004418e14, R = 6371010;
  double worst = 0;
  for (int i = 0; i < 1000; ++i) {
    w.sim->step();
    VECTOR3 T, D, Dh;
    v->GetThrustVector(T);
    v->GetDragVector(D);
    v->HorizonRot(D, Dh);
    const double r = v->GetAltitude() + R, m = v->GetMass(), vh = guidance_test::horizontalSpeed(v);
    const double s = std::fmin(1.0, m * (mu / (r * r) + 6 - Dh.y / m - vh * vh / r) / length(T));
    const double law = std::fmin(std::asin(s) * kDeg, 88);
    worst = std::fmax(worst, std::fabs(v->GetPitch() * kDeg - law));
  }
  EXPECT_LT(v->GetPitch() * kDeg, 80) << "the turn has begun";
  EXPECT_LT(worst, 1.5) << "pitch strays from the commanded pitch";
  // The flight heading for 51.6 degrees from the equator is north-east.
  EXPECT_NEAR(host::vesselHeading(v) * kDeg, 39, 6);
}

}  // namespace
