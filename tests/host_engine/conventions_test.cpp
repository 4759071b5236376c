// Frame and sign conventions the attitude autopilot is built on: group torques,
// angular velocity signs, pitch and bank, and a pointAlong-style controller
// that flies from an offset to alignment.
#include "engine_fixture.h"

using namespace host;

namespace {
// An upper stage with the launcher's attitude layout: yaw pair, pitch/bank quad.
const char* kStage =
    "Mass = 8000\nInertia = 25 25 9\nTank1 = 4000\n"
    "Thruster1 = -3 0 -2.45 1 0 0 2500 3000 1\n"
    "Thruster2 = 3 0 -2.45 -1 0 0 2500 3000 1\n"
    "Thruster3 = -3 0 -2.45 0 -1 0 2500 3000 1\n"
    "Thruster4 = 3 0 -2.45 0 -1 0 2500 3000 1\n"
    "Thruster5 = -3 0 -2.45 0 1 0 2500 3000 1\n"
    "Thruster6 = 3 0 -2.45 0 1 0 2500 3000 1\n"
    "Group_YawLeft = 1\nGroup_YawRight = 2\nGroup_PitchUp = 3 4\nGroup_PitchDown = 5 6\n"
    "Group_BankLeft = 3 6\nGroup_BankRight = 4 5\n";

constexpr double kDeg = 57.29577951308232;

// The common error loop of the launcher's attitude controllers.
void errorLoop(VESSEL* v, const VECTOR3& d, double beta, double Lp, double Lb, double Ly) {
  VECTOR3 c = _V(d.y, -d.x, 0);
  if (std::abs(beta) > 1) beta /= std::abs(beta);
  VECTOR3 w;
  v->GetAngularVel(w);
  double wx = kDeg * w.x, wy = kDeg * w.y, wz = kDeg * w.z;
  double e = kDeg * std::asin(c.x) - wx;
  if (e > 0.0001 && wx <= Lp)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_PITCHUP, e);
  else if (e < 0.0001 && wx >= -Lp)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_PITCHDOWN, -e);
  e = kDeg * std::asin(beta) - wz;
  if (e > 0.0001 && wz <= Lb)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_BANKRIGHT, e);
  else if (e < 0.0001 && wz >= -Lb)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_BANKLEFT, -e);
  e = wy - kDeg * std::asin(c.y);
  if (e > 0.0001 && wy >= -Ly)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_YAWRIGHT, e);
  else if (e < 0.0001 && wy <= Ly)
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_YAWLEFT, -e);
}

// Low orbit, nose along the velocity (east), wings level: vessel z = east, y = up.
VECTOR3 orbitPos() { return _V(planet::kRadius + 300000.0, 0, 0); }
VECTOR3 orbitVel() { return _V(0, 0, std::sqrt(planet::kMu / length(orbitPos()))); }
}  // namespace

class Conventions : public EngineTest {
 protected:
  // In low orbit by default; far out and at rest the horizon turns only with the planet.
  VESSEL* stage(bool orbiting = true) {
    writeClass("Stage", kStage);
    VESSEL* v = orbiting ? freeVessel("Stage", "Stage", orbitPos(), orbitVel())
                         : freeVessel("Stage", "Stage", _V(1e9, 0, 0), _V(0, 0, 0));
    // vessel x (right wing) -> global -y (south), y -> +x (up), z (nose) -> +z (east)
    MATRIX3 R = _M(0, 1, 0, -1, 0, 0, 0, 0, 1);
    v->SetRotationMatrix(R);
    return v;
  }
};

TEST_F(Conventions, LevelAttitudeReadsZeroPitchAndBankAndHeadingEast) {
  VESSEL* v = stage();
  EXPECT_NEAR(v->GetPitch(), 0, 1e-12);
  EXPECT_NEAR(v->GetBank(), 0, 1e-12);
  EXPECT_NEAR(host::vesselHeading(v), 90 * RAD, 1e-9);
  VECTOR3 h;
  v->HorizonRot(_V(0, 0, 1), h);  // nose: east in the horizon frame (x east, y up, z north)
  EXPECT_LT(dist(h, _V(1, 0, 0)), 1e-12);
  v->HorizonRot(_V(-1, 0, 0), h);  // left wing points north
  EXPECT_LT(dist(h, _V(0, 0, 1)), 1e-12);
}

TEST_F(Conventions, GroupsTurnTheVesselTheDocumentedWay) {
  struct Case {
    THGROUP_TYPE g;
    int axis;
    double sign;
  } cases[] = {{THGROUP_ATT_PITCHUP, 0, +1}, {THGROUP_ATT_PITCHDOWN, 0, -1}, {THGROUP_ATT_YAWLEFT, 1, +1},
               {THGROUP_ATT_YAWRIGHT, 1, -1}, {THGROUP_ATT_BANKRIGHT, 2, +1}, {THGROUP_ATT_BANKLEFT, 2, -1}};
  for (const Case& c : cases) {
    VESSEL* v = stage();
    SCOPED_TRACE(c.g);
    for (int i = 0; i < 50; ++i) {
      v->IncThrusterGroupLevel_SingleStep(c.g, 1.0);
      sim().step();
    }
    VECTOR3 w;
    v->GetAngularVel(w);
    EXPECT_GT(w.data[c.axis] * c.sign, 1e-3);
    for (int k = 0; k < 3; ++k) {
      if (k != c.axis) {
        EXPECT_LT(std::abs(w.data[k]), 1e-6);
      }
    }
    run(5);
    if (c.g == THGROUP_ATT_PITCHUP) {
      EXPECT_GT(v->GetPitch(), 0);  // nose rose toward +y
    } else if (c.g == THGROUP_ATT_BANKLEFT) {
      EXPECT_GT(v->GetBank(), 0);  // positive bank = rolled left
    } else if (c.g == THGROUP_ATT_YAWLEFT) {
      EXPECT_LT(host::vesselHeading(v), 90 * RAD);  // nose swung left (north)
    }
    resetSim();
  }
}

TEST_F(Conventions, PitchUpMovesTheNoseTowardPlusY) {
  VESSEL* v = stage();
  VECTOR3 noseBefore, upBefore;
  v->GlobalRot(_V(0, 0, 1), noseBefore);
  v->GlobalRot(_V(0, 1, 0), upBefore);
  for (int i = 0; i < 100; ++i) {
    v->IncThrusterGroupLevel_SingleStep(THGROUP_ATT_PITCHUP, 1.0);
    sim().step();
  }
  VECTOR3 nose;
  v->GlobalRot(_V(0, 0, 1), nose);
  EXPECT_GT(dotp(nose - noseBefore, upBefore), 1e-4);
}

TEST_F(Conventions, BankLoopOnGetBankConverges) {
  VESSEL* v = stage();
  // Roll 40 degrees to the left about the nose.
  MATRIX3 R;
  v->GetRotationMatrix(R);
  double b = 40 * RAD;
  v->SetRotationMatrix(mul(R, _M(std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b), 0, 0, 0, 1)));
  EXPECT_NEAR(std::abs(v->GetBank()), 40 * RAD, 1e-9);
  for (int i = 0; i < 6000; ++i) {
    errorLoop(v, _V(0, 0, 1), v->GetBank(), 5, 5, 5);
    sim().step();
  }
  EXPECT_LT(std::abs(v->GetBank()), 0.0005);
  VECTOR3 w;
  v->GetAngularVel(w);
  EXPECT_LT(length(w), 1e-4);
}

TEST_F(Conventions, PointAlongFliesFromAnOffsetToAlignment) {
  // A target fixed in the rotating horizon frame, as on the pad: an orbiting
  // target turns faster than this proportional loop's alignment tolerance allows.
  VESSEL* v = stage(false);
  // Start pitched down 20, yawed 25 and rolled 15 degrees away from the target.
  MATRIX3 R;
  v->GetRotationMatrix(R);
  auto rx = [](double a) { return _M(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)); };
  auto ry = [](double a) { return _M(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)); };
  auto rz = [](double a) { return _M(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1); };
  v->SetRotationMatrix(mul(mul(mul(R, rx(20 * RAD)), ry(25 * RAD)), rz(15 * RAD)));
  // Target: 30 degrees above the horizon toward the east, in the horizon frame.
  const VECTOR3 target = _V(std::cos(30 * RAD), std::sin(30 * RAD), 0);
  bool aligned = false;
  double t = 0;
  for (; t < 300 && !aligned; t += sim().dt()) {
    VECTOR3 d;
    v->HorizonInvRot(target, d);
    d = unit(d);
    double beta = v->GetBank();
    errorLoop(v, d, beta, 5, 5, 5);
    VECTOR3 c = _V(d.y, -d.x, 0);
    aligned = std::abs(c.x) < 0.0005 && std::abs(c.y) < 0.0005 && std::abs(beta) < 0.0005;
    sim().step();
  }
  EXPECT_TRUE(aligned) << "not aligned after " << t << " s";
  EXPECT_NEAR(v->GetPitch(), 30 * RAD, 0.002);
  EXPECT_NEAR(host::vesselHeading(v), 90 * RAD, 0.003);
}

TEST_F(Conventions, KillrotStopsTheRotationAndSwitchesItselfOff) {
  VESSEL* v = stage();
  v->SetAngularVel(_V(0.05, -0.03, 0.08));
  EXPECT_TRUE(v->ActivateNavmode(NAVMODE_KILLROT));
  run(60);
  VECTOR3 w;
  v->GetAngularVel(w);
  EXPECT_LT(length(w), 1e-4);
  EXPECT_FALSE(v->GetNavmodeState(NAVMODE_KILLROT));
  // Never more than the groups can give: a fuel-less vessel cannot stop.
  v->SetPropellantMass(v->GetPropellantHandleByIndex(0), 0);
  v->SetAngularVel(_V(0.05, 0, 0));
  v->ActivateNavmode(NAVMODE_KILLROT);
  run(5);
  v->GetAngularVel(w);
  EXPECT_NEAR(w.x, 0.05, 1e-6);
}
