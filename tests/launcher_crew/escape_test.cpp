// The escape tower leaves by itself once the upper stage has burnt a little,
// then the fairing; [F] drops them one per press; two presses of [SPACE] fire
// the tower with the escape capsule, and the abandoned vehicle becomes a wreck
// near the ground; a flight terminated after an engine failure saves its crew.
#include "crew_fixture.h"

using namespace crewtest;

namespace {

TEST_F(Crew, TowerThenFairingGoByTheSecondStagePropellant) {
  struct Case {
    char variant;
    double towerFuel, fairingFuel;  // kg left in the second stage when each goes
    const char* crew;
  };
  for (const Case& c : {Case{'L', 33204, 32204, "Orlena-SR"}, Case{'B', 129500, 128500, "Orlena-LR"}}) {
    SCOPED_TRACE(c.variant);
    Launcher* l = climbing(c.variant, std::string(kCrewed) + "  PRPLEVEL 1:1.0\n  MET 200\n  AP 1\n", 1, 100000, 500);
    ASSERT_NE(l, nullptr);
    const double fuel0 = l->GetFuelMass();
    const double mass0 = l->GetEmptyMass();
    double towerAt = -1, fairingAt = -1;
    VECTOR3 towerVel{};
    for (int i = 0; i < 3000 && fairingAt < 0; ++i) {
      sim->step();
      if (towerAt < 0 && l->lesOn == 0) {
        towerAt = l->GetFuelMass();
        ASSERT_NE(vessel(kTower), nullptr);
        towerVel = testworld::localVel(l, vessel(kTower));
        EXPECT_EQ(l->fairingOn, 1);  // not in the same frame
        EXPECT_NEAR(mass0 - l->GetEmptyMass(), 7400, 1e-6);
      }
      if (l->fairingOn == 0) fairingAt = l->GetFuelMass();
    }
    ASSERT_GT(fuel0, c.towerFuel);
    // Each goes in the first frame below its mark: within one frame's burn of it.
    const double frameBurn = 12;  // kg; B burns 533 kg/s
    EXPECT_LT(towerAt, c.towerFuel);
    EXPECT_GT(towerAt, c.towerFuel - frameBurn);
    EXPECT_LT(fairingAt, c.fairingFuel);
    EXPECT_GT(fairingAt, c.fairingFuel - frameBurn);
    EXPECT_NEAR(towerVel.z, 10, 0.5);
    EXPECT_NEAR(mass0 - l->GetEmptyMass(), 7400 + 3500, 1e-6);
    ASSERT_NE(vessel(c.crew), nullptr);
    EXPECT_EQ(onPayloadPoint(l), vessel(c.crew)->GetHandle());  // the crew rides on
  }
}

TEST_F(Crew, FairingKeyDropsTheTowerFirstAndAbortNeedsTheTower) {
  Launcher* l = climbing('L', kCrewed);
  ASSERT_NE(l, nullptr);
  press(OAPI_KEY_F);
  EXPECT_EQ(l->lesOn, 0);
  EXPECT_EQ(l->fairingOn, 1);
  EXPECT_NE(vessel(kTower), nullptr);
  EXPECT_EQ(vessel("orlenaSRcap"), nullptr);  // no abort: no capsule
  press(OAPI_KEY_F);
  EXPECT_EQ(l->fairingOn, 0);
  EXPECT_NE(vessel("Tfairingcustom_1"), nullptr);

  // With the tower gone there is nothing to abort with.
  press(OAPI_KEY_SPACE);
  press(OAPI_KEY_SPACE);
  EXPECT_EQ(l->abortState, 0);
  EXPECT_NE(sim->debugString(), "Abort? [SPACE] TO CONFIRM");
  EXPECT_NE(vessel("Orlena-SR"), nullptr);
}

TEST_F(Crew, TwoSpacePressesPullTheCapsuleAwayAndTheVehicleBecomesAWreck) {
  struct Case {
    char variant;
    int stage;
    const char* crew;
    const char* capsule;
    const char* serviceModule;
    double serviceModuleZ;  // in the flying stage's frame
  };
  const Case cases[] = {{'B', 0, "Orlena-LR", "orlenaLRcap", "orlena\\SM-LR", 42.6},
                        {'L', 1, "Orlena-SR", "orlenaSRcap", "orlena\\SM-SR", 32.69 - 20.49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    Launcher* l = climbing(c.variant, std::string(kCrewed) + (c.stage ? "  PRPLEVEL 1:1.0\n" : ""), c.stage);
    ASSERT_NE(l, nullptr);
    const double mass0 = l->GetEmptyMass();
    press(OAPI_KEY_SPACE);
    EXPECT_EQ(sim->debugString(), "Abort? [SPACE] TO CONFIRM");
    EXPECT_EQ(l->abortState, 1);
    EXPECT_EQ(vessel(kTower), nullptr);

    l->SetThrusterGroupLevel(THGROUP_MAIN, 1);  // the engines are still burning
    press(OAPI_KEY_SPACE);
    ASSERT_EQ(launcher(), l);
    EXPECT_EQ(l->abortState, 2);
    EXPECT_EQ(l->lesOn, 0);
    VESSEL* tower = vessel(kTower);
    VESSEL* capsule = vessel(c.capsule);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(tower->GetAttachmentStatus(tower->GetAttachmentHandle(false, 0)), capsule->GetHandle());
    EXPECT_NEAR(testworld::localVel(l, tower).z, 10, 0.5);
    EXPECT_EQ(oapiGetFocusObject(), capsule->GetHandle());
    EXPECT_EQ(vessel(c.crew), nullptr);
    EXPECT_EQ(l->fairingOn, 0);
    EXPECT_NEAR(mass0 - l->GetEmptyMass(), 7400 + 3500, 1e-6);
    EXPECT_EQ(meshName(l, l->mshServiceModule[0]), c.serviceModule);
    testworld::expectNear(meshOffset(l, l->mshServiceModule[0]), _V(0, 0, c.serviceModuleZ), 1e-9, "service module");
    EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 0);

    for (int i = 0; i < 10000 && launcher(); ++i) sim->step();
    EXPECT_EQ(launcher(), nullptr);
    ASSERT_NE(vessel("wreck"), nullptr);
    EXPECT_EQ(oapiGetFocusObject(), capsule->GetHandle());
  }
}

TEST_F(Crew, AbortOnThePadSendsTheTowerFlying) {
  ASSERT_NE(onPad(), nullptr);
  ASSERT_NE(launcher()->GetFlightStatus() & 1, 0u);
  press(OAPI_KEY_SPACE);
  press(OAPI_KEY_SPACE);
  VESSEL* tower = vessel(kTower);
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->GetFlightStatus() & 1, 0u);
  const double alt0 = tower->GetAltitude();
  run(0.5);
  EXPECT_GT(tower->GetAltitude(), alt0 + 2);  // 10 m/s up, less gravity
}

TEST_F(Crew, EarlyEngineFailureFiresTheTowerBeforeTheWreck) {
  write("Talvor_L/failures.cfg", "S0_FAILURE = 100\n");
  ASSERT_NE(onPad(1700000013), nullptr);  // first-stage failure in second 24
  ASSERT_EQ(launcher()->s0FailTime, 24);
  for (int i = 0; i < 3000 && launcher(); ++i) sim->step();
  EXPECT_EQ(launcher(), nullptr);
  ASSERT_NE(vessel("wreck"), nullptr);
  ASSERT_NE(vessel("orlenaSRcap"), nullptr);
  EXPECT_NE(vessel(kTower), nullptr);
  EXPECT_EQ(oapiGetFocusObject(), vessel("orlenaSRcap")->GetHandle());
}

}  // namespace
