// Variant S's Velastra: made at start-up and carried on its own point under its
// own fairing, with its escape tower as the adapter mesh; it survives a save
// and reload; two presses of [SPACE] in the first-stage flight fire the tower
// with the Velastra hung on it (also after a reload), and the abandoned vehicle
// becomes a wreck; an early engine failure fires the tower before the wreck;
// [J] in the upper stage lets the Velastra go once the fairing is off.
#include "../launcher_crew/crew_fixture.h"

using namespace crewtest;

namespace {

constexpr const char* kVles = "VLES";
constexpr const char* kVelastraClass = "spacecraft/spacecraft3";

class Velastra : public Crew {
 protected:
  static OBJHANDLE onVelastraPoint(const Launcher* l) {
    return l->attVelastra ? l->GetAttachmentStatus(l->attVelastra) : nullptr;
  }
  // S standing on its pad with the Velastra, autopilot armed, on this clock.
  Launcher* onPad(int64_t clock) {
    start(0.02, clock);
    std::string text = talvor::launch::scenarioText(testlaunch::of('S'));
    text.insert(text.find("  AP 1"), "  VELASTRA\n");
    loadScenario(text);
    return launcher();
  }
};

TEST_F(Velastra, RidesOnItsOwnPointUnderItsOwnFairingAndSurvivesASaveAndReload) {
  Launcher* l = climbing('S', "  VELASTRA\n", 0, 0, 0);
  ASSERT_NE(l, nullptr);
  VESSEL* v = vessel("Velastra");
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->GetClassName(), kVelastraClass);
  EXPECT_EQ(onVelastraPoint(l), v->GetHandle());
  EXPECT_EQ(onPayloadPoint(l), nullptr);
  EXPECT_TRUE(logged("load velastra started"));
  EXPECT_TRUE(logged("load velastra terminated"));
  EXPECT_EQ(l->plMass, 17100);
  EXPECT_EQ(l->fairingType, 2);
  EXPECT_STREQ(l->plMeshName, "talvor\\nomesh");
  EXPECT_EQ(meshName(l, l->mshFairing[0]), "talvor\\VFairing_1");
  testworld::expectNear(meshOffset(l, l->mshFairing[1]), _V(-1.6882, 0, 30.293), 1e-9, "fairing half 2");
  EXPECT_EQ(meshName(l, l->mshAdapter), "talvor\\VLES");
  testworld::expectNear(meshOffset(l, l->mshAdapter), _V(0, 0, 25.876), 1e-9, "escape tower");

  const std::string saved = save();
  EXPECT_NE(saved.find("  VELASTRA"), std::string::npos);
  EXPECT_EQ(saved.find("PAYLOAD_FILE"), std::string::npos);

  // The saved world holds the Velastra already: it is adopted, not made twice.
  start();
  loadScenario(saved);
  ASSERT_NE(launcher(), nullptr);
  EXPECT_EQ(countOf(kVelastraClass), 1);
  EXPECT_EQ(onVelastraPoint(launcher()), vessel("Velastra")->GetHandle());
}

TEST_F(Velastra, WithTheCapsuleTooBothRideButTheCapsulesConfigurationAndKeyWin) {
  Launcher* l = climbing('S', "  ORLENA\n  VELASTRA\n", 0, 0, 0);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(vessel("Velastra"), nullptr);
  ASSERT_NE(vessel("Orlena-RV"), nullptr);
  EXPECT_EQ(onVelastraPoint(l), vessel("Velastra")->GetHandle());
  EXPECT_EQ(onPayloadPoint(l), vessel("Orlena-RV")->GetHandle());
  EXPECT_EQ(l->plMass, 12270);
  EXPECT_EQ(l->fairingType, 1);
  EXPECT_STREQ(l->adapterMeshName, "");
  const std::string saved = save();
  EXPECT_NE(saved.find("  ORLENA"), std::string::npos);
  EXPECT_EQ(saved.find("VELASTRA"), std::string::npos);
}

TEST_F(Velastra, TwoSpacePressesFireTheTowerWithTheVelastraAndTheVehicleBecomesAWreck) {
  Launcher* l = climbing('S', "  VELASTRA\n");
  ASSERT_NE(l, nullptr);
  VESSEL* v = vessel("Velastra");
  ASSERT_NE(v, nullptr);
  press(OAPI_KEY_SPACE);
  EXPECT_EQ(sim->debugString(), "Abort? [SPACE] TO CONFIRM");
  EXPECT_EQ(l->abortState, 1);
  EXPECT_EQ(vessel(kVles), nullptr);

  l->SetThrusterGroupLevel(THGROUP_MAIN, 1);  // the engines are still burning
  const double mass0 = l->GetEmptyMass();
  press(OAPI_KEY_SPACE);
  ASSERT_EQ(launcher(), l);
  EXPECT_EQ(l->abortState, 2);
  VESSEL* tower = vessel(kVles);
  ASSERT_NE(tower, nullptr);
  EXPECT_STREQ(tower->GetClassName(), "TALVOR\\VLES");
  EXPECT_EQ(tower->GetAttachmentStatus(tower->GetAttachmentHandle(false, 0)), v->GetHandle());
  EXPECT_EQ(onVelastraPoint(l), nullptr);
  EXPECT_NEAR(testworld::localVel(l, tower).z, 10, 0.5);
  testworld::expectNear(testworld::localPos(l, tower), _V(0, 0, 25.876), 0.5, "tower leaves from its mesh");
  EXPECT_EQ(oapiGetFocusObject(), v->GetHandle());
  EXPECT_EQ(l->hMeshAdapter, nullptr);
  EXPECT_EQ(l->fairingOn, 0);
  EXPECT_NE(vessel("Tfairingcustom_1"), nullptr);
  EXPECT_NEAR(mass0 - l->GetEmptyMass(), 2100, 1e-6);  // the fairing; the tower has no mass of its own
  EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 0);

  for (int i = 0; i < 10000 && launcher(); ++i) sim->step();
  EXPECT_EQ(launcher(), nullptr);
  ASSERT_NE(vessel("wreck"), nullptr);
  EXPECT_EQ(oapiGetFocusObject(), v->GetHandle());

  // A scenario saved now resumes with the Velastra still hanging on the tower.
  const std::string saved = save();
  start();
  loadScenario(saved);
  tower = vessel(kVles);
  ASSERT_NE(tower, nullptr);
  ASSERT_NE(vessel("Velastra"), nullptr);
  EXPECT_EQ(tower->GetAttachmentStatus(tower->GetAttachmentHandle(false, 0)), vessel("Velastra")->GetHandle());
}

TEST_F(Velastra, SpaceDoesNothingWithoutTheVelastraOrAfterTheFirstStage) {
  struct Case {
    const char* lines;
    int stage;
  };
  for (const Case& c : {Case{"  VELASTRA\n  PRPLEVEL 1:1.0\n", 1}, Case{"  ORLENA\n", 0}}) {
    SCOPED_TRACE(c.lines);
    Launcher* l = climbing('S', c.lines, c.stage);
    ASSERT_NE(l, nullptr);
    press(OAPI_KEY_SPACE);
    press(OAPI_KEY_SPACE);
    EXPECT_EQ(l->abortState, 0);
    EXPECT_NE(sim->debugString(), "Abort? [SPACE] TO CONFIRM");
    EXPECT_EQ(vessel(kVles), nullptr);
    EXPECT_EQ(l->fairingOn, 1);
  }
}

TEST_F(Velastra, EarlyEngineFailureFiresTheTowerBeforeTheWreck) {
  // Also after an abort on the pad: the crew stays with the one tower that fired.
  for (bool abortFirst : {false, true}) {
    SCOPED_TRACE(abortFirst);
    write("Talvor_S/failures.cfg", "S0_FAILURE = 100\n");
    ASSERT_NE(onPad(1700000013), nullptr);
    ASSERT_LE(launcher()->s0FailTime, 120);  // no 10 s choice: terminated at once
    if (abortFirst) {
      press(OAPI_KEY_SPACE);
      press(OAPI_KEY_SPACE);
      ASSERT_NE(vessel(kVles), nullptr);
    }
    for (int i = 0; i < 20000 && launcher(); ++i) sim->step();
    EXPECT_EQ(launcher(), nullptr);
    ASSERT_NE(vessel("wreck"), nullptr);
    EXPECT_EQ(countOf("TALVOR\\VLES"), 1);
    VESSEL* v = vessel("Velastra");
    ASSERT_NE(v, nullptr);
    VESSEL* tower = vessel(kVles);
    EXPECT_EQ(tower->GetAttachmentStatus(tower->GetAttachmentHandle(false, 0)), v->GetHandle());
    EXPECT_EQ(oapiGetFocusObject(), v->GetHandle());
  }
}

TEST_F(Velastra, JetKeyInTheUpperStageReleasesTheVelastraOnceTheFairingIsOff) {
  Launcher* l = climbing('S', "  VELASTRA\n  PRPLEVEL 1:1.0\n", 1, 150000, 0);
  ASSERT_NE(l, nullptr);
  VESSEL* v = vessel("Velastra");
  ASSERT_NE(v, nullptr);
  press(OAPI_KEY_J);
  EXPECT_EQ(sim->debugString(), "YOU HAVE TO JETTISON FAIRING FIRST, PLEASE PRESS [F]");
  EXPECT_EQ(onVelastraPoint(l), v->GetHandle());

  press(OAPI_KEY_F);
  EXPECT_EQ(l->fairingOn, 0);
  press(OAPI_KEY_J);
  EXPECT_EQ(onVelastraPoint(l), nullptr);
  EXPECT_EQ(l->stage, 2);
  EXPECT_EQ(oapiGetFocusObject(), v->GetHandle());
  EXPECT_NEAR(testworld::localVel(l, v).z, 1, 0.1);
  EXPECT_EQ(meshName(l, l->mshAdapter), "talvor\\VLES");  // the tower stays on the stage
  EXPECT_EQ(vessel(kVles), nullptr);
}

}  // namespace
