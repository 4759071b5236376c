// Stage separation: the dry first stage drops 2 s later whatever the step, as a
// vessel of its own class below the launcher, and the launcher flies on as its
// second stage; a resumed flight repeats nothing; the third stage lights while
// the spent second stage is 10 to 20 m away.
#include <cmath>

#include "staging_world.h"

using staging_test::World;
using namespace testworld;

namespace {

THRUSTER_HANDLE findThruster(VESSEL* v, double maxThrust) {
  for (DWORD i = 0; i < v->GetThrusterCount(); ++i) {
    THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(i);
    if (v->GetThrusterMax0(th) == maxThrust) return th;
  }
  return nullptr;
}

}  // namespace

class FirstStageDrop : public ::testing::TestWithParam<double> {};

TEST_P(FirstStageDrop, TwoSecondsAfterTheTankRunsDryBelowTheSecondStage) {
  const double dt = GetParam();
  World w(dt);
  VESSEL* l = w.flyLauncher("Talvor_C", 50000, 1000, "  STAGE 0\n  FAIRINGON 1\n  MET 150\n");
  ASSERT_TRUE(l);
  l->SetPropellantMass(l->GetPropellantHandleByIndex(0), 0);

  w.sim->step();  // the first frame that finds the tank dry
  const double t0 = w.sim->simTime();
  while (!vessel("Ts1") && w.sim->simTime() < t0 + 5) {
    EXPECT_NE(l->GetMaxFuelMass(), 33704) << "still the stack until the drop";
    w.sim->step();
  }
  VESSEL* s1 = vessel("Ts1");
  ASSERT_TRUE(s1);
  // 2 s counted from that frame; a step that crosses the mark drops at its end.
  const double expected = std::ceil(2 / dt - 1e-9) * dt;
  EXPECT_NEAR(w.sim->simTime() - t0, expected, 1e-9);

  EXPECT_STREQ(s1->GetClassName(), "TALVOR\\Talvor_s1");
  expectNear(localPos(l, s1), _V(0, 0, -20.49), 1e-4, "spent stage position");
  expectNear(localVel(l, s1), _V(0, 0, -0.3), 1e-6, "spent stage velocity");

  // The launcher is now the second stage, its ullage motors burning.
  EXPECT_EQ(l->GetMaxFuelMass(), 33704);
  EXPECT_DOUBLE_EQ(l->GetEmptyMass(), 7533 + 3500);
  THRUSTER_HANDLE ullage = findThruster(l, 100000);
  ASSERT_TRUE(ullage);
  EXPECT_EQ(l->GetThrusterLevel(ullage), 1);

  // Burn-out cue in every frame of the first second, separation cue once at the drop.
  int burnOut = 0, separation = 0;
  for (auto [t, slot] : w.plays("L")) {
    if (slot == 3) {
      ++burnOut;
      EXPECT_LT(t - t0, 1 - 1e-9);
    }
    if (slot == 4) {
      ++separation;
      EXPECT_NEAR(t, w.sim->simTime(), 1e-9);
    }
  }
  EXPECT_EQ(burnOut, (int)std::ceil(1 / dt - 1e-9));
  EXPECT_EQ(separation, 1);

  // One drop only, however long the flight goes on.
  for (int i = 0; i < 20; ++i) w.sim->step();
  EXPECT_EQ(w.sim->vessels().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(StepLengths, FirstStageDrop, ::testing::Values(0.02, 0.1, 0.3),
                         [](const auto& info) {  // "Step0_02s"
                           std::string s = std::to_string(info.param);
                           s.erase(s.find_last_not_of('0') + 1);
                           for (char& c : s)
                             if (c == '.') c = '_';
                           return "Step" + s + "s";
                         });

TEST(SecondStage, LightsWhenTheUllageMotorsAreSpentUnderTheAutopilot) {
  World w(0.02);
  VESSEL* l = w.flyLauncher("Talvor_C", 60000, 1500, "  STAGE 0\n  FAIRINGON 1\n  MET 150\n  AP 1\n");
  ASSERT_TRUE(l);
  l->SetPropellantMass(l->GetPropellantHandleByIndex(0), 0);
  while (!vessel("Ts1") && w.sim->simTime() < 5) w.sim->step();
  ASSERT_TRUE(vessel("Ts1"));
  const double tDrop = w.sim->simTime();
  PROPELLANT_HANDLE ullage = l->GetPropellantHandleByIndex(l->GetPropellantCount() - 1);
  ASSERT_EQ(l->GetPropellantMaxMass(ullage), 1);
  while (l->GetThrusterGroupLevel(THGROUP_MAIN) == 0 && w.sim->simTime() < tDrop + 5) {
    EXPECT_GT(l->GetPropellantMass(ullage), 0.3);
    w.sim->step();
  }
  EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 1);
  EXPECT_LE(l->GetPropellantMass(ullage), 0.3);
  EXPECT_NEAR(w.sim->simTime() - tDrop, 2.1, 0.05);  // 0.7 kg at 1/3 kg/s
}

// A flight resumed in the second stage releases nothing and never starts the
// automatic ignition; under the autopilot its engines burn on from the reload
// (it flies every upper stage to cut-off), by hand they stay dark.
TEST(SecondStage, ResumedFromAScenarioReleasesNothingAndBurnsOnlyUnderTheAutopilot) {
  for (int ap : {0, 1}) {
    SCOPED_TRACE("AP " + std::to_string(ap));
    World w(0.02);
    VESSEL* l = w.flyLauncher("Talvor_C", 80000, 1500,
                              "  STAGE 1\n  FAIRINGON 1\n  MET 200\n  AP " + std::to_string(ap) + "\n");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetMaxFuelMass(), 33704);
    EXPECT_DOUBLE_EQ(l->GetEmptyMass(), 7533 + 3500);
    for (int i = 0; i < 200; ++i) w.sim->step();
    EXPECT_EQ(w.sim->vessels().size(), 1u);
    EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), ap);
  }
}

TEST(ThirdStage, LightsOnceTheSpentSecondStageIsTenMetresAway) {
  World w(0.02);
  VESSEL* l = w.flyLauncher("Talvor_C", 150000, 2000, "  STAGE 1\n  FAIRINGON 0\n  MET 300\n  AP 1\n");
  ASSERT_TRUE(l);
  l->SetPropellantMass(l->GetPropellantHandleByIndex(0), 0);  // the second stage, now the default
  while (!vessel("Ts3c") && w.sim->simTime() < 5) w.sim->step();
  VESSEL* s2 = vessel("Ts3c");
  ASSERT_TRUE(s2);
  EXPECT_STREQ(s2->GetClassName(), "TALVOR\\Talvor_s3c");
  expectNear(localPos(l, s2), _V(0, 0, 0.865 - 6.473), 1e-4, "spent second stage position");
  expectNear(localVel(l, s2), _V(0, 0, -0.8), 1e-6, "spent second stage velocity");
  EXPECT_EQ(l->GetMaxFuelMass(), 13850);
  EXPECT_DOUBLE_EQ(l->GetEmptyMass(), 2140);

  double dist = 0;
  while (w.sim->simTime() < 60) {
    dist = length(localPos(l, s2));
    if (dist >= 10) break;
    EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 0) << "at " << dist << " m";
    w.sim->step();
  }
  ASSERT_GE(dist, 10);
  ASSERT_LT(dist, 20);
  EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 1);
}
