// A crewed launcher makes its crew vessel and carries it on the payload point
// under the crew fairing, with the escape tower as a mesh and a mass; a saved
// crewed flight resumes with the same crew vessel still attached; the crewed
// start scenario gets its crew to orbit.
#include "crew_fixture.h"

using namespace crewtest;

namespace {

struct CarriageCase {
  char variant;
  const char* lines;
  const char* crew;
  const char* cls;
  double weight;       // kg carried as payload mass
  double fairingType;
  const char* fairing1;  // first custom half, "" for none
  const char* adapter;   // "" for none
};

TEST_F(Crew, CrewVesselRidesOnThePayloadPointAndSurvivesASaveAndReload) {
  const CarriageCase cases[] = {
      {'L', kCrewed, "Orlena-SR", "OrlenaSR", 24850, 2, "talvor\\OrlFairingsr_1", "talvor\\OrlInterstage"},
      {'B', kCrewed, "Orlena-LR", "orlenaLR", 41450, 2, "talvor\\OrlFairinglr_1", "talvor\\OrlInterstage"},
      {'M', kCrewed, "QMS5", "QMS5", 48850, 2, "talvor\\OrlFairinglr_1", ""},
      {'S', "  ORLENA\n", "Orlena-RV", "orlenaRV", 12270, 1, "", ""},
  };
  for (const CarriageCase& c : cases) {
    SCOPED_TRACE(c.variant);
    Launcher* l = climbing(c.variant, c.lines, 0, 0, 0);
    ASSERT_NE(l, nullptr);
    VESSEL* crew = vessel(c.crew);
    ASSERT_NE(crew, nullptr);
    EXPECT_STREQ(crew->GetClassName(), c.cls);
    EXPECT_EQ(onPayloadPoint(l), crew->GetHandle());
    EXPECT_TRUE(logged("load orlena started"));
    EXPECT_TRUE(logged("Load Orlena Terminated"));
    EXPECT_EQ(l->plMass, c.weight);
    EXPECT_EQ(l->fairingType, c.fairingType);
    EXPECT_STREQ(l->fairingCustomMesh1, c.fairing1);
    EXPECT_STREQ(l->adapterMeshName, c.adapter);
    EXPECT_STREQ(l->plMeshName, "talvor\\nomesh");

    const std::string saved = save();
    EXPECT_NE(saved.find("ORLENA"), std::string::npos);
    EXPECT_EQ(saved.find("PAYLOAD_FILE"), std::string::npos);
    EXPECT_EQ(saved.find("  LES 1\n") != std::string::npos, l->vd.hasEscapeTower);

    // The saved world holds the crew vessel already: it is adopted, not made twice.
    start();
    loadScenario(saved);
    ASSERT_NE(launcher(), nullptr);
    EXPECT_EQ(countOf(c.cls), 1);
    EXPECT_EQ(onPayloadPoint(launcher()), vessel(c.crew)->GetHandle());
  }
}

TEST_F(Crew, EscapeTowerIsAMeshAndAMassOnlyWhileAboardACrewedFlight) {
  struct Case {
    char variant;
    double towerZ;
  };
  for (const Case& c : {Case{'L', 44.527}, Case{'B', 56.679}}) {
    SCOPED_TRACE(c.variant);
    const double without = climbing(c.variant, "  LES 0\n  ORLENA\n", 0, 0, 0)->GetEmptyMass();
    EXPECT_FALSE(logged("LES mesh loaded"));

    // LES without a crew is no tower at all.
    EXPECT_EQ(climbing(c.variant, "  LES 1\n  PAYLOAD_FILE Talvor\\Payloads\\Cargo10_L.cfg\n", 0, 0, 0)->lesOn, 0);

    Launcher* l = climbing(c.variant, kCrewed, 0, 0, 0);
    EXPECT_TRUE(logged("LES mesh loaded"));
    EXPECT_NEAR(l->GetEmptyMass() - without, 7400, 1e-6);
    ASSERT_NE(l->hMeshLes, nullptr);
    EXPECT_EQ(meshName(l, l->mshLes), "talvor\\OrlLES");
    testworld::expectNear(meshOffset(l, l->mshLes), _V(0, 0, c.towerZ), 1e-9, "tower mesh");
  }
}

TEST_F(Crew, CrewedStartScenarioCarriesTheCrewToOrbit) {
  start();
  loadScenarioFile(TALVOR_SOURCE_DIR "/scenarios/talvor_L_crew.scn");
  Launcher* l = static_cast<Launcher*>(vessel("Talvor-L"));
  ASSERT_NE(l, nullptr);
  for (int i = 0; i < 40000 && l->autopilot == 1; ++i) sim->step();
  ASSERT_EQ(l->autopilot, 100);  // cut off
  expectTargetOrbit(l);
  EXPECT_EQ(l->lesOn, 0);
  EXPECT_EQ(l->fairingOn, 0);
  ASSERT_NE(vessel("Orlena-SR"), nullptr);
  EXPECT_EQ(onPayloadPoint(l), vessel("Orlena-SR")->GetHandle());
}

}  // namespace
