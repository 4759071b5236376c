// The launcher's HUD block: where it goes on the screen, the countdown and
// mission time, and the lines only some variants draw.
#include <cmath>
#include <cstdio>

#include "hud_fixture.h"

using namespace hudtest;

namespace {

// One second expressed in days (1/86400), the unit of the MJD values, so dividing an MJD
// difference by it gives seconds.
constexpr double kSecond = 1.157407407407e-05;  // day

TEST_F(Hud, BlockSitsAtTheViewportsLeftQuarterLine) {
  host::SimOptions opt;
  opt.outDir = dir.string();
  opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
  opt.moduleDirs = {TALVOR_MODULE_DIR};
  opt.calendarTime = calm::kClock;
  opt.viewportWidth = 1280;
  opt.viewportHeight = 1024;
  start(opt);
  talvor::launch::Description s = testlaunch::of('C');
  // Starting 600 s before lift-off makes the first line a countdown, not a mission time.
  s.startMetS = -600;
  loadScenario(talvor::launch::scenarioText(s));

  const std::vector<host::HudText> hud = sim->drawHud();
  ASSERT_EQ(hud.size(), 5u);  // variant C draws nothing on the top row
  // Only prefixes are compared, because the burning-time line ends in a value that this test does
  // not pin down.
  const char* texts[] = {"T-: 000:10:01", "Remaining Stage Burning time: ", "Target Inclination: 51.60 deg",
                         "Target Perigee: 250.0 km", "Target Apogee: 250.0 km"};
  for (size_t i = 0; i < hud.size(); ++i) {
    EXPECT_EQ(hud[i].x, 25);
    EXPECT_EQ(hud[i].y, 276 + 20 * int(i));
    // rfind at position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(hud[i].text.rfind(texts[i], 0), 0u) << hud[i].text;
  }
}

TEST_F(Hud, CountdownNeverReadsZeroAndMissionTimeCountsWholeSeconds) {
  struct Case {
    double met;
    const char* line;
  };
  const Case cases[] = {
      {-600, "T-: 000:10:01"}, {-0.4, "T-: 000:00:01"},     {0, "MET: 000:00:00"},
      {0.4, "MET: 000:00:00"}, {3725.5, "MET: 001:02:05"}, {-3725.5, "T-: 001:02:06"},
  };
  Launcher* l = launch('C', "", calm::kClock, -600);
  for (const Case& c : cases) {
    // The mission time is written directly between draws with no stepping, so each line depends
    // only on met.
    l->met = c.met;
    EXPECT_EQ(sim->drawHud()[0].text, c.line) << c.met;
  }
}

TEST_F(Hud, AfterStagingMissionTimeComesFromTheLaunchDateOnFile) {
  Launcher* l = launch('C', "", calm::kClock, -10);
  flyTo(0);
  // Steps for at most 400 s of simulated time, stopping as soon as the first staging has happened.
  for (int i = 0; i < 400 / sim->dt() && l->stage == 0; ++i) sim->step();
  ASSERT_EQ(l->stage, 1);
  EXPECT_NEAR(l->launchMjdFile, l->launchMjd, kSecond);  // as precise as the file keeps it
  // One second ahead of the whole seconds elapsed since lift-off.
  const double elapsed = (sim->mjd() - l->launchMjdFile) / kSecond;
  char want[64];
  // The shown value is the elapsed whole seconds plus one, split into minutes and seconds; hours
  // stay 000 because staging comes well within the first hour.
  std::snprintf(want, sizeof want, "MET: 000:%02d:%02d", int(elapsed + 1) / 60, int(elapsed + 1) % 60);
  EXPECT_EQ(hudLine("MET: "), want);
}

TEST_F(Hud, BoosterCutoffLineWhereTheVariantHasOne) {
  struct Case {
    char variant;
    bool boosters;
    const char* label;  // nullptr: no line on the top row
    double isp, thrust;
  };
  const Case cases[] = {
      {'M', true, "BOOSTERS CUTOFF: ", 3050.15556, 16255320},
      {'H', true, "SRB Cutoff in: ", 2698.2317, 18682126},
      {'M', false, nullptr, 0, 0},
      {'C', false, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    Launcher* l = launch(c.variant, "", calm::kClock, -600, c.boosters);
    const std::vector<host::HudText> hud = sim->drawHud();
    if (!c.label) {
      EXPECT_EQ(hud.size(), 5u);
      continue;
    }
    ASSERT_EQ(hud.size(), 6u);
    // Burn time left is propellant mass times exhaust speed over thrust, the propellant divided by
    // the mass flow. The result is formatted as hhh:mm:ss with every field floored.
    const double t = l->GetPropellantMass(l->phBoosters) * c.isp / c.thrust;
    char want[64];
    std::snprintf(want, sizeof want, "%s%03.0f:%02.0f:%02.0f", c.label, std::floor(t / 3600),
                  std::floor(std::fmod(t, 3600) / 60), std::floor(std::fmod(t, 60)));
    EXPECT_EQ(hud[0].text, want);
    // The booster line takes the top row, 20 pixels above the countdown line.
    EXPECT_EQ(hud[0].y, hud[1].y - 20);
  }
}

TEST_F(Hud, PredictedCutoffWhileTheUpperStageBurns) {
  for (char v : {'L', 'C'}) {
    SCOPED_TRACE(v);
    Launcher* l = launch(v, "", calm::kClock, -10);
    // Steps until the upper stage is flying with its main engines above half thrust, or until 400
    // s of simulated time have passed.
    for (int i = 0; i < 400 / sim->dt() && !(l->stage == 1 && l->GetThrusterGroupLevel(THGROUP_MAIN) > 0.5); ++i)
      sim->step();
    ASSERT_EQ(l->stage, 1);
    const std::string line = hudLine("Predicted MECO: ");
    if (v == 'C') {
      // For C the test expects hudLine to find no such line.
      EXPECT_EQ(line, "");
      continue;
    }
    int h = 0, m = 0, s = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "Predicted MECO: %d:%d:%d", &h, &m, &s), 3) << line;
    // The predicted cutoff must lie after the current mission time and within 1000 s of lift-off.
    EXPECT_GT(h * 3600 + m * 60 + s, l->met + 0.9);
    EXPECT_LT(h * 3600 + m * 60 + s, 1000);
  }
}

}  // namespace
