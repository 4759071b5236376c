// The unified powered-flight guidance (scenario key GUIDANCE 1): launches from
// the pad to a table of target orbits per variant, each reached within 1 km at
// apogee and perigee and 0.01 degree of inclination whatever the step length;
// a target beyond the vehicle's propellant refused before lift-off; and a
// launch saved in flight that keeps its guidance and target when reloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/launches.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSiteLatitude = 36.67;  // deg, launch site 1 of the flights below

struct Case {
  const char* name;
  char variant;
  double payloadT;
  bool boosters;
  double apogeeKm, perigeeKm, incDeg;
  double dt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

talvor::launch::Description specOf(const Case& c) {
  talvor::launch::Description s = testlaunch::of(c.variant);
  s.payloadKg = c.payloadT * 1000;
  s.boosters = c.boosters;
  s.apogeeKm = c.apogeeKm;
  s.perigeeKm = c.perigeeKm;
  s.incDeg = c.incDeg;
  s.dt = c.dt;
  s.guidance = 1;
  return s;
}

class UnifiedTarget : public ::testing::TestWithParam<Case> {};

TEST_P(UnifiedTarget, ReachesTheOrbitWithin1KmAndAHundredthOfADegree) {
  const Case& c = GetParam();
  const testlaunch::Flight r = testlaunch::fly(specOf(c), std::string("upfg_") + c.name);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_FALSE(r.outOfReach);
  ASSERT_TRUE(r.cutoff) << "no cut-off after " << r.simTime << " s";
  EXPECT_NEAR(r.apogee(), c.apogeeKm * 1000, 1000);
  EXPECT_NEAR(r.perigee(), c.perigeeKm * 1000, 1000);
  // An inclination below the site's latitude is flown to the latitude.
  const double inc = std::max(c.incDeg, kSiteLatitude);
  EXPECT_NEAR(r.value("Target Orbit Inclination [deg]"), inc, 0.01);
  EXPECT_NEAR(r.incDeg(), inc, 0.01);
}

// The hard cells of the explicit guidance among them: M with its boosters,
// C at 20 and 30 t, L with no payload, an inclination raised to the latitude,
// a 2000 x 200 km orbit; direct ascents to 800 km (C's ends in a short third
// burn that must turn fast); short last burns at the step lengths 0.01 and
// 0.05 s.
const Case kCases[] = {
    {"M_boosters_0t", 'M', 0, true, 250, 250, 51.6, 0.02},
    {"M_boosters_50t", 'M', 50, true, 250, 250, 51.6, 0.02},
    {"C_20t", 'C', 20, false, 250, 250, 51.6, 0.02},
    {"C_30t", 'C', 30, false, 250, 250, 51.6, 0.02},
    {"C_3t_inc0", 'C', 3.2, false, 250, 250, 0, 0.02},
    {"C_10t_800x800", 'C', 10, false, 800, 800, 51.6, 0.02},
    {"C_20t_200x200_step005", 'C', 20, false, 200, 200, 51.6, 0.05},
    {"H_boosters_20t_2000x200", 'H', 20, true, 2000, 200, 51.6, 0.02},
    {"H_boosters_40t_step001", 'H', 40, true, 250, 250, 51.6, 0.01},
    {"H_30t_400x200", 'H', 30, false, 400, 200, 51.6, 0.02},
    {"E_10t_800x800", 'E', 10, false, 800, 800, 51.6, 0.02},
    {"E_10t_200x200_step001", 'E', 10, false, 200, 200, 51.6, 0.01},
    {"L_0t", 'L', 0, false, 250, 250, 51.6, 0.02},
    {"L_10t_step001", 'L', 10, false, 250, 250, 51.6, 0.01},
    {"S_10t_inc98", 'S', 10, false, 250, 250, 98, 0.02},
    {"B_0t_800x800_inc98", 'B', 0, false, 800, 800, 98, 0.02},
    {"B_20t_200x200_step005", 'B', 20, false, 200, 200, 51.6, 0.05},
};

INSTANTIATE_TEST_SUITE_P(Targets, UnifiedTarget, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the propellant: S carries 15 t to 250 km, not 40; B, with no coast
// between its two stages, does not lift 10 t straight up to an 800 km circle
// (it would reach a 2000 x 200 km orbit with them, whose energy is higher); H
// with its boosters and 75 t to 400 x 200 km at 98 degrees passes a thinner
// margin and runs dry in flight.
class UnifiedRefused : public ::testing::TestWithParam<Case> {};

TEST_P(UnifiedRefused, BeforeLiftOff) {
  const Case& c = GetParam();
  const testlaunch::Flight r = testlaunch::fly(specOf(c), std::string("upfg_refused_") + c.name);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.outOfReach);
  EXPECT_FALSE(r.cutoff);
}

const Case kRefused[] = {
    {"S_40t", 'S', 40, false, 250, 250, 51.6, 0.02},
    {"B_10t_800x800", 'B', 10, false, 800, 800, 51.6, 0.02},
    {"H_boosters_75t_400x200_inc98", 'H', 75, true, 400, 200, 98, 0.02},
};

INSTANTIATE_TEST_SUITE_P(Targets, UnifiedRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Flies the scenario in dir until the launch report appears; with saveAt it
// stops at that simulation time and saves instead.
bool flyOrSave(const fs::path& scenario, const fs::path& dir, double saveAt, const fs::path& saved) {
  host::Simulation sim(testworld::shippedOptions(dir));
  host::InputError err;
  if (!sim.loadScenario(scenario.string(), &err)) {
    ADD_FAILURE() << err.what();
    return false;
  }
  const fs::path report = dir / "Talvor_C" / "launchreport.txt";
  while (sim.simTime() < 1500 && !fs::exists(report)) {
    if (saveAt > 0 && sim.simTime() >= saveAt - 1e-9) {
      std::string msg;
      EXPECT_TRUE(sim.saveScenario(saved.string(), &msg)) << msg;
      return true;
    }
    for (int i = 0; i < 50; ++i) sim.step();
  }
  return fs::exists(report);
}

// Simulation times of a launch from MET -10 s: the first stage above the
// hand-over altitude, and the second stage.
class SavedUnifiedLaunch : public ::testing::TestWithParam<double> {};

TEST_P(SavedUnifiedLaunch, KeepsItsGuidanceAndTargetAndReachesIt) {
  const double saveAt = GetParam();
  const fs::path dir = testlaunch::runDir("upfg_saved_" + std::to_string(int(saveAt)));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const talvor::launch::Description s = specOf({"C", 'C', 10, false, 400, 200, 60, 0.02});
  std::ofstream(dir / talvor::launch::kPayloadFile) << talvor::launch::payloadText(10000);
  std::ofstream(dir / "start.scn") << talvor::launch::scenarioText(s);
  ASSERT_TRUE(flyOrSave(dir / "start.scn", dir, saveAt, dir / "saved.scn"));
  const std::string saved = readFile(dir / "saved.scn");
  EXPECT_NE(saved.find("GUIDANCE 1"), std::string::npos);
  EXPECT_NE(saved.find("TGT_APOGEE 400000.000000"), std::string::npos);

  ASSERT_TRUE(flyOrSave(dir / "saved.scn", dir, -1, {}));
  const fs::path report = dir / "Talvor_C" / "launchreport.txt";
  const auto r = talvor::readLaunchReport(report.string()).items;
  EXPECT_NEAR(r.at("Current Apogee [m]"), 400000, 1000);
  EXPECT_NEAR(r.at("Current Perigee [m]"), 200000, 1000);
  EXPECT_NEAR(r.at("Current Orbit Inclination [deg]"), 60, 0.01);
  // The report says which guidance flew.
  EXPECT_NE(readFile(report).find("Guidance = unified powered flight"), std::string::npos);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Phases, SavedUnifiedLaunch, ::testing::Values(120.0, 300.0),
                         [](const auto& info) {
                           return info.param < 200 ? std::string("FirstStage") : std::string("SecondStage");
                         });

}  // namespace
