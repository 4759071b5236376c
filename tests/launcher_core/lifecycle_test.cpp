// Every launcher plug-in loads from a scenario as its stacked vehicle, logs its
// set-up in order, and ends with its log lines.
#include "launcher_fixture.h"

using namespace lctest;

namespace {

class Lifecycle : public LauncherCore {};

struct StackCase {
  const char* variant;
  double emptyMass;  // kg, fairing on, no payload
  int resources;
  int mainEngines;
  double cogElev;
};

TEST_F(Lifecycle, EveryVariantLoadsAsItsStackedVehicle) {
  const StackCase cases[] = {
      {"M", 79880, 3, 5, 27.024}, {"C", 70447, 4, 2, 20.49}, {"H", 84669, 4, 2, 20.49}, {"E", 84669, 4, 2, 20.49},
      {"L", 68307, 3, 2, 20.49},  {"S", 43860, 3, 1, 18.207}, {"B", 79276, 3, 2, 20.49},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.variant);
    talvor::Launcher* lc = loadVariant(c.variant, "  FAIRINGON 1\n  STAGE 0\n");
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(std::string(lc->GetClassName()), std::string("Talvor_") + c.variant);
    EXPECT_EQ(lc->vd.letter, c.variant[0]);
    EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), c.emptyMass);
    EXPECT_EQ((int)lc->GetPropellantCount(), c.resources);
    EXPECT_EQ((int)lc->GetGroupThrusterCount(THGROUP_MAIN), c.mainEngines);
    // Full tanks except the first stage, which the countdown fills from 18 kg
    // only when the clock starts that early; the bolts resource holds 1 kg.
    EXPECT_DOUBLE_EQ(lc->GetPropellantMass(lc->phStage2), lc->vd.stage2.tank);
    EXPECT_DOUBLE_EQ(lc->GetPropellantMass(lc->phStage1), lc->vd.stack.tank);
    EXPECT_DOUBLE_EQ(lc->GetPropellantMass(lc->phBolts), 1.0);
    EXPECT_EQ(lc->GetFuelMass(), lc->vd.stack.tank);  // the first stage is the default tank
    EXPECT_NE(lc->attPad, nullptr);
    EXPECT_STREQ(lc->GetAttachmentId(lc->attPad), "pad");
    EXPECT_STREQ(lc->GetAttachmentId(lc->attPayload), "orlena");
    EXPECT_EQ(lc->LightEmitterCount(), 2u);
  }
}

TEST_F(Lifecycle, SetUpLogLinesComeInOrder) {
  loadVariant("C", "  STAGE 0\n");
  std::vector<std::string> log = logLines();
  int at = 0;
  for (const char* line : {"init module", "CAPS STARTED", "CAPS TERMINATED", "LOAD STARTED", "stage0 mesh loaded",
                           "stage1 mesh loaded", "stage2 mesh loaded", "LOAD TERMINATED", "POST CREATION STARTED",
                           "POST CREATION TERMINATED"}) {
    int i = logFind(log, line, at);
    EXPECT_GE(i, at) << line;
    if (i >= 0) at = i + 1;
  }
}

TEST_F(Lifecycle, EndOfObjectAndModuleIsLogged) {
  loadVariant("C", "  STAGE 0\n");
  std::string path = sim->logPath();
  sim.reset();
  std::ifstream in(path);
  std::vector<std::string> log;
  for (std::string l; std::getline(in, l);) log.push_back(l);
  int d = logFind(log, "Destroying class");
  ASSERT_GE(d, 0);
  int v = logFind(log, "deleting Vessel", d);
  ASSERT_GT(v, d);
  int e = logFind(log, "exit module", v);
  ASSERT_GT(e, v);
  EXPECT_GT(logFind(log, "after unregister", logFind(log, "before unregister", e)), e);
}

TEST_F(Lifecycle, OnlyTheVerboseVariantWritesObjectLogLines) {
  loadVariant("E", "  STAGE 0\n");
  std::string path = sim->logPath();
  sim.reset();
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("CAPS TERMINATED"), std::string::npos);
  EXPECT_EQ(all.find("Destroying class"), std::string::npos);
  EXPECT_EQ(all.find("init module"), std::string::npos);
}

// A launcher whose clock starts long before lift-off has its first-stage tank
// nearly empty on the pad; the venting shows only near the ground.
TEST_F(Lifecycle, PostCreationPreparesThePad) {
  talvor::Launcher* lc = loadVariant("C", "  STAGE 0\n  MET -30000\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_DOUBLE_EQ(lc->GetPropellantMass(lc->phStage1), 18.0);
  EXPECT_EQ(lc->GetThrusterLevel(lc->thVentUpper), 1.0);
  EXPECT_EQ(lc->GetThrusterLevel(lc->thVentLower), 1.0);

  lc = loadVariant("C", "  STAGE 0\n  MET -300\n  LOWRES\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_DOUBLE_EQ(lc->GetPropellantMass(lc->phStage1), lc->vd.stack.tank);
  EXPECT_EQ(lc->GetThrusterLevel(lc->thVentUpper), 0.0);
}

TEST_F(Lifecycle, LiftOffReleasesPadPointAtNinetyFivePercent) {
  talvor::Launcher* lc = loadVariant("C", "  STAGE 0\n");
  ASSERT_NE(lc, nullptr);
  lc->SetThrusterGroupLevel(THGROUP_MAIN, 0.94);
  sim->step();
  EXPECT_NE(lc->attPad, nullptr);
  EXPECT_EQ(lc->GetThrusterLevel(lc->thVentUpper), 0.0);  // engines above 10 %: venting stops
  lc->SetThrusterGroupLevel(THGROUP_MAIN, 0.95);
  sim->step();
  EXPECT_EQ(lc->attPad, nullptr);
  EXPECT_EQ(lc->AttachmentCount(true), 0u);
  EXPECT_NEAR(lc->lightLevel1, 0.95, 1e-9);
  EXPECT_EQ(lc->lightLevel2, 0.0);
}

}  // namespace
