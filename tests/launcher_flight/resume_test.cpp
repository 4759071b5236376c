// A launch saved at any moment and reloaded flies on as if it had never
// stopped: for every start scenario, saves made in the countdown, in the
// first stage's gravity turn and above 35 km, in the second stage and (for a
// three-stage launcher that gets there) in the third reach the orbit of the
// uninterrupted flight within 1 km and 0.01 degree; and a save that is loaded and saved again with no step in between
// comes out the same, to the last printed digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../cli/flight_run.h"
#include "../../launcher/core/Launcher.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;

// A world of its own over the run folder, on the calm clock, at the start
// scenarios' step.
struct World {
  explicit World(const fs::path& dir) {
    sim = std::make_unique<host::Simulation>(testworld::shippedOptions(dir));
  }
  bool load(const fs::path& scn) {
    host::InputError err;
    const bool ok = sim->loadScenario(scn.string(), &err);
    EXPECT_TRUE(ok) << scn << ": " << err.what();
    return ok;
  }
  std::unique_ptr<host::Simulation> sim;
};

// A moment of the flight at which it is saved: the first frame at which the
// launcher's state says so.
struct Moment {
  const char* name;
  bool optional;  // a stage the flight may cut off before
  std::function<bool(int stage, double met, double altitude, double sinceStage)> due;
};

const std::vector<Moment> kMoments = {
    {"countdown", false, [](int, double met, double, double) { return met >= -60; }},
    {"gravityturn", false, [](int stage, double met, double, double) { return stage == 0 && met >= 50; }},
    {"stage0", false, [](int stage, double, double alt, double) { return stage == 0 && alt >= 45000; }},
    {"stage1", false, [](int stage, double, double, double since) { return stage == 1 && since >= 30; }},
    {"stage2", true, [](int stage, double, double, double since) { return stage == 2 && since >= 20; }},
};

// The lines of the named vessel's block in a saved scenario.
std::vector<std::string> blockOf(const std::string& scn, const std::string& name) {
  std::istringstream in(scn);
  std::vector<std::string> out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside)
      inside = line.rfind(name + ":", 0) == 0;
    else if (line == "END")
      break;
    else
      out.push_back(line);
  }
  return out;
}

// The numbers of a line: every blank-separated word after the key, the level
// of an "index:level" pair.
std::vector<double> numbersOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> out;
  std::string word;
  in >> word;
  while (in >> word) out.push_back(std::stod(word.substr(word.find(':') + 1)));
  return out;
}

// A save of the reloaded flight holds the same launcher as the save it was
// loaded from: position and velocity to the last printed digit, its own lines
// (from FAIRINGON on) the same, and every other number of the host's lines
// (attitude, rotation, tank levels, the place on the ground) the same to 1e-9
// of its size, as unit conversions leave it. The stage levels the launcher
// writes with six decimals come back as such. Thruster levels are left out:
// the autopilot commands them afresh in the next frame.
void expectSameLauncher(const std::string& again, const std::string& saved, const std::string& name) {
  const std::vector<std::string> a = blockOf(again, name), b = blockOf(saved, name);
  ASSERT_EQ(a.size(), b.size()) << ::testing::PrintToString(a) << " / " << ::testing::PrintToString(b);
  bool own = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string key = b[i].substr(0, b[i].find_first_of(' ', 2));
    own = own || key == "  FAIRINGON";
    if (key == "  THLEVEL") continue;
    if (own || key == "  RPOS" || key == "  RVEL" || key == "  STATUS" || key == "  ATTACHED") {
      EXPECT_EQ(a[i], b[i]);
      continue;
    }
    const std::vector<double> x = numbersOf(a[i]), y = numbersOf(b[i]);
    ASSERT_EQ(x.size(), y.size()) << a[i] << " / " << b[i];
    for (size_t k = 0; k < x.size(); ++k) {
      const double d = key == "  HEADING" ? std::remainder(x[k] - y[k], 360.0) : x[k] - y[k];
      const double tol = key == "  PRPLEVEL" ? 5e-7 : 1e-9 * std::max(1.0, std::fabs(y[k]));
      EXPECT_LE(std::fabs(d), tol) << a[i] << " / " << b[i];
    }
  }
}

struct Orbit {
  bool cutoff = false;
  double apogee = 0, perigee = 0, incDeg = 0;
};

// Flies until the launch report appears (at most 1500 s); on the way, saves
// the world at every moment of `saves` into dir/<name>.scn.
Orbit flyToCutoff(World& w, const fs::path& dir, char variant, const std::vector<Moment>& saves = {}) {
  const fs::path report = dir / (std::string("Talvor_") + variant) / "launchreport.txt";
  fs::remove(report);
  OBJHANDLE h = oapiGetVesselByName((std::string("Talvor-") + variant).c_str());
  EXPECT_NE(h, nullptr);
  const auto* l = h ? static_cast<const talvor::Launcher*>(oapiGetVesselInterface(h)) : nullptr;
  std::vector<bool> saved(saves.size(), false);
  int lastStage = 0;
  double stageSince = 0;
  for (int n = 0; w.sim->simTime() < 1500; ++n) {
    if (l && !saves.empty()) {
      if (l->stage != lastStage) lastStage = l->stage, stageSince = w.sim->simTime();
      for (size_t i = 0; i < saves.size(); ++i)
        if (!saved[i] && saves[i].due(l->stage, l->met, l->GetAltitude(), w.sim->simTime() - stageSince)) {
          std::string err;
          EXPECT_TRUE(w.sim->saveScenario((dir / (std::string(saves[i].name) + ".scn")).string(), &err)) << err;
          saved[i] = true;
        }
    }
    w.sim->step();
    if (n % 50 == 0 && fs::exists(report)) break;
  }
  Orbit o;
  o.cutoff = fs::exists(report);
  if (!o.cutoff) return o;
  const std::map<std::string, double> r = flight_run::readReport(report);
  o.apogee = r.at("Current Apogee [m]");
  o.perigee = r.at("Current Perigee [m]");
  o.incDeg = r.at("Current Orbit Inclination [deg]");
  return o;
}

class ResumedLaunch : public ::testing::TestWithParam<char> {};

TEST_P(ResumedLaunch, ReachesTheOrbitOfTheUninterruptedFlight) {
  const char v = GetParam();
  const fs::path dir = flight_run::runDir(std::string("resume_") + v);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Only the three-stage launchers fly a stage 2 before cut-off; M, L, S and B
  // come to it when they let their payload go.
  const bool threeStages = v == 'C' || v == 'H' || v == 'E';
  std::vector<Moment> moments(kMoments.begin(), kMoments.end() - (threeStages ? 0 : 1));

  Orbit reference;
  {
    World w(dir);
    ASSERT_TRUE(w.load(fs::path(TALVOR_SOURCE_DIR) / "scenarios" / (std::string("talvor_") + v + ".scn")));
    reference = flyToCutoff(w, dir, v, moments);
  }
  ASSERT_TRUE(reference.cutoff) << "the uninterrupted flight never cut off";

  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    const fs::path saved = dir / (std::string(m.name) + ".scn");
    if (m.optional && !fs::exists(saved)) continue;  // cut off in the stage before
    ASSERT_TRUE(fs::exists(saved)) << "the flight never came to this moment";
    World w(dir);
    ASSERT_TRUE(w.load(saved));
    const fs::path again = dir / (std::string(m.name) + "_again.scn");
    std::string err;
    ASSERT_TRUE(w.sim->saveScenario(again.string(), &err)) << err;
    expectSameLauncher(testworld::readFile(again), testworld::readFile(saved), std::string("Talvor-") + v);

    const Orbit o = flyToCutoff(w, dir, v);
    ASSERT_TRUE(o.cutoff) << "the resumed flight never cut off";
    EXPECT_NEAR(o.apogee, reference.apogee, 1000);
    EXPECT_NEAR(o.perigee, reference.perigee, 1000);
    EXPECT_NEAR(o.incDeg, reference.incDeg, 0.01);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Variants, ResumedLaunch, ::testing::Values('M', 'C', 'H', 'E', 'L', 'S', 'B'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
