// Scenario state: keys read case-insensitively and validated, the launcher's
// lines written in order, and a saved flight reloading in the same stage.
#include "launcher_fixture.h"

using namespace lctest;

namespace {

class ScenarioState : public LauncherCore {};

TEST_F(ScenarioState, KeysAreValidatedAsTheyLoad) {
  struct Case {
    const char* line;
    const char* key;
    const char* saved;
  };
  const Case cases[] = {
      {"TGT_INC 51.6", "TGT_INC", "51.600000"},   {"MET 20000", "MET", "10.000000"},
      {"MET -100001", "MET", "10.000000"},        {"MET -99999.5", "MET", "-99999.500000"},
      {"AP 2", "AP", "0"},                        {"AP 100", "AP", "100"},
      {"GLIMIT 0.5", "GLIMIT", "10.000000"},      {"GLIMIT 3", "GLIMIT", "3.000000"},
      {"GTVACC 0", "GTVACC", "6.000000"},         {"GTVACC 20", "GTVACC", "20.000000"},
      {"tgt_apogee 300000", "TGT_APOGEE", "300000.000000"},
      {"TGT_PERIGEE 10000001", "TGT_PERIGEE", "250000.000000"},
      {"FAIRINGON 5", "FAIRINGON", "1"},          {"STAGE 4", "STAGE", "0"},
      {"PLNUM 4", "PLNUM", "0"},                  {"PLNUM 2", "PLNUM", "2"},
      // Not a number is out of every range; an integer too large for one is
      // too (it must not wrap round into the range).
      {"GLIMIT nan", "GLIMIT", "10.000000"},      {"GTVACC -nan", "GTVACC", "6.000000"},
      {"MET nan", "MET", "10.000000"},            {"TGT_INC nan", "TGT_INC", "0.000000"},
      {"TGT_APOGEE nan", "TGT_APOGEE", "250000.000000"},
      {"TGT_PERIGEE NaN", "TGT_PERIGEE", "250000.000000"},
      {"TGT_APOGEE inf", "TGT_APOGEE", "250000.000000"},
      {"AP 4294967297", "AP", "0"},               {"STAGE 4294967297", "STAGE", "0"},
      {"FAIRINGON 4294967296", "FAIRINGON", "1"}, {"PLNUM -4294967294", "PLNUM", "0"},
      // A launch date that is not one leaves the clock alone.
      {"MET -50\n  LAUNCH_MJD nan", "MET", "-50.000000"},
      {"MET -50\n  LAUNCH_MJD 1e308", "MET", "-50.000000"},
      // The guidance key is written only when the unified guidance is chosen.
      {"guidance 1", "GUIDANCE", "1"},            {"GUIDANCE 2", "GUIDANCE", "<none>"},
      {"GUIDANCE 0", "GUIDANCE", "<none>"},
      // A target plane: written only when set, its node kept in [0, 360), and
      // it chooses the unified guidance, the one that flies a plane.
      {"GUIDANCE 0", "TGT_LAN", "<none>"},        {"GUIDANCE 0", "TGT_VESSEL", "<none>"},
      {"tgt_lan 120.5", "TGT_LAN", "120.500000"}, {"TGT_LAN -90", "TGT_LAN", "270.000000"},
      {"TGT_LAN 400", "TGT_LAN", "40.000000"},    {"TGT_LAN nan", "TGT_LAN", "<none>"},
      {"TGT_LAN 10", "GUIDANCE", "1"},            {"TGT_VESSEL ISS", "TGT_VESSEL", "ISS"},
      {"TGT_VESSEL ISS", "GUIDANCE", "1"},        {"TGT_LAN nan", "GUIDANCE", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NE(loadVariant("C", std::string("  ") + c.line + "\n"), nullptr);
    EXPECT_EQ(value(save(), c.key), c.saved);
  }
}

TEST_F(ScenarioState, DefaultsAndRadiansAfterLoad) {
  talvor::Launcher* lc = loadVariant("C", "  TGT_INC 51.6\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_NEAR(lc->tgtInc, 0.9006, 5e-5);
  EXPECT_EQ(lc->tgtApogee, 250000);
  EXPECT_EQ(lc->tgtPerigee, 250000);
  EXPECT_EQ(lc->gLimit, 10);
  EXPECT_EQ(lc->gtVacc, 6);
  EXPECT_EQ(lc->stage, 0);
  EXPECT_EQ(lc->fairingOn, 0);
  EXPECT_EQ(lc->met, 0);
  EXPECT_EQ(lc->mu, 3.986004418e14);
  EXPECT_EQ(lc->earthRadius, 6371010);
  EXPECT_EQ(lc->termCountdown, 10);
  EXPECT_EQ(lc->capMsgTimer, 5);
  EXPECT_TRUE(lc->noteShown);
}

// A requested launch date sets the clock, whatever the MET line says; the
// request, the site and the flags are never written back.
TEST_F(ScenarioState, ReadOnlyKeysSetStateAndAreNotSaved) {
  talvor::Launcher* lc =
      loadVariant("C", "  NOSOUND\n  MET -50\n  LAUNCH_MJD 60000.541666667\n  LAUNCH_SITE 2\n  LOWRES\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_NEAR(lc->met, -3600, 0.01);
  EXPECT_TRUE(lc->noSound);
  EXPECT_TRUE(lc->lowRes);
  EXPECT_EQ(lc->launchSite, 2);
  std::string scn = save();
  for (const char* key : {"NOSOUND", "LOWRES", "LAUNCH_MJD", "LAUNCH_SITE"}) EXPECT_EQ(value(scn, key), "<none>");

  lc = loadVariant("C", "  LAUNCH_SITE 7\n");
  EXPECT_EQ(lc->launchSite, 0);
}

TEST_F(ScenarioState, VariantKeysBelongToTheirVariants) {
  // A key of another variant goes to the host's parser and is not written.
  std::string scn;
  ASSERT_NE(loadVariant("L", "  PLNUM 2\n  ORLENA\n  LES 1\n"), nullptr);
  scn = save();
  EXPECT_EQ(value(scn, "PLNUM"), "<none>");
  EXPECT_EQ(value(scn, "PAYLOAD_FILE"), "<none>");
  EXPECT_EQ(value(scn, "ORLENA"), "");
  EXPECT_EQ(value(scn, "LES"), "1");

  ASSERT_NE(loadVariant("S", "  VELASTRA\n  ORLENA\n"), nullptr);
  scn = save();
  EXPECT_EQ(value(scn, "ORLENA"), "");
  EXPECT_EQ(value(scn, "VELASTRA"), "<none>");

  ASSERT_NE(loadVariant("C", "  ORLENA\n  PAYLOAD_FILE Payloads\\sat.cfg\n"), nullptr);
  scn = save();
  EXPECT_EQ(value(scn, "ORLENA"), "<none>");
  EXPECT_EQ(value(scn, "PAYLOAD_FILE"), "Payloads\\sat.cfg");

  ASSERT_NE(loadVariant("M", "  QMS_TYPE 3\n  INTERSTAGE 1\n"), nullptr);
  scn = save();
  EXPECT_EQ(value(scn, "QMS_TYPE"), "0");
  EXPECT_EQ(value(scn, "INTERSTAGE"), "1");
}

TEST_F(ScenarioState, LinesAreWrittenInOrder) {
  ASSERT_NE(loadVariant("C", "  STAGE 1\n  PLNUM 1\n  PAYLOAD_FILE x.cfg\n"), nullptr);
  std::vector<std::string> own = ownLines(save());
  const char* order[] = {"FAIRINGON", "STAGE", "PRPLEVEL", "PLNUM", "GLIMIT", "GTVACC", "TGT_APOGEE",
                         "TGT_PERIGEE", "TGT_INC", "AP", "MET", "PAYLOAD_FILE"};
  ASSERT_EQ(own.size(), std::size(order));
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i].rfind(order[i], 0), 0u) << own[i];
}

TEST_F(ScenarioState, PropellantLevelsAreWrittenInStackTerms) {
  talvor::Launcher* lc = loadVariant("C", "  STAGE 1\n  PRPLEVEL 1:0.5 2:1.0\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_DOUBLE_EQ(lc->GetFuelMass(), 0.5 * 33704);  // the second stage is the default tank now
  EXPECT_EQ(value(save(), "PRPLEVEL"), "1:0.500000 2:1.000000");

  lc = loadVariant("C", "  STAGE 0\n");
  std::vector<std::string> own = ownLines(save());
  for (const std::string& l : own) EXPECT_NE(l.rfind("PRPLEVEL", 0), 0u);
}

TEST_F(ScenarioState, FairingMassEntersTheStack) {
  talvor::Launcher* lc = loadVariant("C", "  FAIRINGON 1\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 70447);
  lc = loadVariant("C", "  FAIRINGON 0\n");
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 66947);
}

// Saving, loading and saving again with no step in between changes nothing:
// not the place, the speed or the attitude (the stage set-up moves the frame
// origin, not the vehicle), nor a tank level (the boosters' included, whose
// tank is made after the block is read), in any stage of any variant.
TEST_F(ScenarioState, SaveLoadSaveChangesNothing) {
  struct Case {
    const char* variant;
    int stage;
    const char* lines;
  };
  const Case cases[] = {
      {"C", 0, ""},   {"C", 1, "  PRPLEVEL 1:0.5 2:1\n"}, {"C", 2, "  PRPLEVEL 2:0.5\n"}, {"C", 3, "  PRPLEVEL 2:0.5\n"},
      {"H", 0, "  BOOSTERS\n  PRPLEVEL 0:0.5 4:0.25\n"}, {"H", 1, "  PRPLEVEL 1:0.5 2:1\n"}, {"H", 2, "  PRPLEVEL 2:0.5\n"},
      {"E", 1, "  PRPLEVEL 1:0.5 2:1\n"}, {"E", 2, "  PRPLEVEL 2:0.5\n"},
      {"M", 0, "  BOOSTERS\n  INTERSTAGE 1\n  PRPLEVEL 3:0.25\n"}, {"M", 1, "  PRPLEVEL 1:0.5\n  INTERSTAGE 1\n"},
      {"M", 2, "  PRPLEVEL 1:0.5\n"},
      {"L", 1, "  PRPLEVEL 1:0.5\n"}, {"S", 1, "  PRPLEVEL 1:0.5\n"}, {"S", 2, "  PRPLEVEL 1:0.5\n"},
      {"B", 0, ""},   {"B", 1, "  PRPLEVEL 1:0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " stage " + std::to_string(c.stage));
    const std::string lines = "  FAIRINGON 0\n  STAGE " + std::to_string(c.stage) + "\n" + c.lines + "  MET 300\n";
    ASSERT_NE(load(testworld::scenarioText("60000.5", testworld::climbingShip(std::string("Talvor_") + c.variant,
                                                                               120000, 300, lines))),
              nullptr);
    const std::string first = save();
    std::string again = first;
    for (int cycle = 0; cycle < 3; ++cycle) {
      ASSERT_NE(load(again), nullptr);
      again = save();
      EXPECT_EQ(block(again), block(first)) << "cycle " << cycle + 1;
    }
  }
}

// A saved flight reloads in the same stage, with the same masses, levels and lines.
TEST_F(ScenarioState, SavedFlightReloadsInTheSameStage) {
  struct Case {
    const char* variant;
    int stage;
    const char* levels;
    double emptyMass;  // kg, fairing on
    double fuel;       // kg in the default tank
  };
  const Case cases[] = {
      {"C", 0, "", 70447, 890000},          {"C", 1, "1:0.25 2:0.75", 11033, 0.25 * 33704},
      {"C", 2, "2:0.4", 2140, 0.4 * 13850}, {"C", 3, "2:0.1", 2140, 0.1 * 13850},
      {"H", 1, "1:0.5 2:1", 25255, 65000},  {"H", 2, "2:0.5", 5393, 16852},
      {"E", 3, "2:0.5", 5393, 16852},       {"M", 1, "1:0.5", 12610, 43215},
      {"L", 2, "1:0.5", 8893, 16852},       {"S", 1, "1:0.5", 7370, 21607.5},
      {"B", 1, "1:0.5", 19862, 65000},      {"B", 0, "", 79276, 890000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " stage " + std::to_string(c.stage));
    std::string lines = "  FAIRINGON 1\n  STAGE " + std::to_string(c.stage) + "\n";
    if (*c.levels) lines += std::string("  PRPLEVEL ") + c.levels + "\n";
    talvor::Launcher* lc = loadVariant(c.variant, lines + "  TGT_APOGEE 400000\n  MET 120\n");
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->stage, c.stage);
    EXPECT_NEAR(lc->GetEmptyMass(), c.emptyMass, 1e-6);
    EXPECT_NEAR(lc->GetFuelMass(), c.fuel, 1e-6);
    std::string first = save();

    lc = load(first);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->stage, c.stage);
    EXPECT_NEAR(lc->GetEmptyMass(), c.emptyMass, 1e-6);
    EXPECT_NEAR(lc->GetFuelMass(), c.fuel, 1e-6);
    EXPECT_EQ(ownLines(save()), ownLines(first));
  }
}

}  // namespace
