// The shipped start scenarios: each flies from its countdown on the pad to
// cut-off with no key pressed, and the launch report's orbit is the target.
// A launch saved on the pad, in the first stage and in the second stage and
// then reloaded still gets there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/launches.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;

struct Flight {
  bool cutoff = false;
  std::map<std::string, double> report;
  std::string error;
};

// Loads a scenario into a fresh world with its run folder in dir and flies it
// until the launch report appears (or maxTime); with saveAt > 0 it stops there
// instead and saves the world to savePath.
Flight fly(const std::string& scenario, const fs::path& dir, char variant, double saveAt = -1,
           const std::string& savePath = "") {
  Flight f;
  host::Simulation sim(testworld::shippedOptions(dir));
  host::InputError err;
  if (!sim.loadScenario(scenario, &err)) {
    f.error = err.what();
    return f;
  }
  const fs::path report = dir / (std::string("Talvor_") + variant) / "launchreport.txt";
  fs::remove(report);
  while (sim.simTime() < 1500 && !fs::exists(report)) {
    if (saveAt > 0 && sim.simTime() >= saveAt - 1e-9) {
      std::string msg;
      if (!sim.saveScenario(savePath, &msg)) f.error = msg;
      return f;
    }
    for (int i = 0; i < 50; ++i) sim.step();
  }
  f.cutoff = fs::exists(report);
  if (f.cutoff) f.report = talvor::readLaunchReport(report.string()).items;
  return f;
}

void expectTargetOrbit(const Flight& f) {
  ASSERT_TRUE(f.error.empty()) << f.error;
  ASSERT_TRUE(f.cutoff) << "no cut-off";
  EXPECT_NEAR(f.report.at("Current Apogee [m]"), 250000, 10000);
  EXPECT_NEAR(f.report.at("Current Perigee [m]"), 250000, 10000);
  EXPECT_NEAR(f.report.at("Current Orbit Inclination [deg]"), 51.6, 0.1);
}

fs::path scenarioFile(const std::string& name) { return fs::path(TALVOR_SOURCE_DIR) / "scenarios" / name; }

class StartScenario : public ::testing::TestWithParam<char> {};

TEST_P(StartScenario, FliesToTheTargetOrbitWithNoKeyPressed) {
  const char v = GetParam();
  fs::path dir = testlaunch::runDir(std::string("scn_") + v);
  fs::remove_all(dir);
  Flight f = fly(scenarioFile(std::string("talvor_") + v + ".scn").string(), dir, v);
  expectTargetOrbit(f);
  EXPECT_GT(f.report.at("Payload Weight [kg]"), 0);  // every start scenario carries a payload
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Variants, StartScenario, ::testing::Values('M', 'C', 'H', 'E', 'L', 'S', 'B'),
                         [](const auto& info) { return std::string(1, info.param); });

// Simulation times of the default launch (lift-off at about 120 s, first
// stage dry at about 325 s): on the pad, in the first stage, in the second.
class SavedDefaultLaunch : public ::testing::TestWithParam<double> {};

TEST_P(SavedDefaultLaunch, ReloadsAndStillReachesOrbit) {
  const double saveAt = GetParam();
  fs::path dir = testlaunch::runDir("saved_" + std::to_string(int(saveAt)));
  fs::remove_all(dir);
  const std::string saved = (dir / "saved.scn").string();
  Flight first = fly(scenarioFile("default.scn").string(), dir, 'C', saveAt, saved);
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_TRUE(fs::exists(saved));
  expectTargetOrbit(fly(saved, dir, 'C'));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Phases, SavedDefaultLaunch, ::testing::Values(60.0, 200.0, 400.0),
                         [](const auto& info) {
                           return info.param < 120 ? std::string("Countdown")
                                  : info.param < 320 ? std::string("FirstStage")
                                                     : std::string("SecondStage");
                         });

}  // namespace
