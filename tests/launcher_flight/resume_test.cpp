// A launch saved at any moment and reloaded flies on as if it had never
// stopped: for every start scenario (M and H also with their boosters put on
// or taken off), saves made in the countdown, in every phase of the first
// stage and early and late in each upper stage cut off within half a second
// and 300 m of apogee and perigee of the uninterrupted flight; and a save that
// is loaded and saved again with no step in between comes out the same, to
// the last printed digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/launches.h"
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
// launcher's state says so. Every phase of the ascent is in the list: the
// vertical rise, the pitch-over, the attitude hold, the gravity turn (also
// while the acceleration limit throttles), the first stage above 35 km and
// close to burn-out, and early, middle and late in each upper stage.
struct Moment {
  const char* name;
  bool optional;  // a phase the flight may not come to
  std::function<bool(const talvor::Launcher& l, double sinceStage)> due;
};

double mainLevel(const talvor::Launcher& l) { return l.GetThrusterGroupLevel(THGROUP_MAIN); }
double fuelShare(const talvor::Launcher& l, PROPELLANT_HANDLE ph) {
  return ph ? l.GetPropellantMass(ph) / l.GetPropellantMaxMass(ph) : 0;
}

const std::vector<Moment> kMoments = {
    {"countdown", false, [](const talvor::Launcher& l, double) { return l.met >= -60; }},
    {"rise", false, [](const talvor::Launcher& l, double) { return l.met >= 3 && !(l.GetFlightStatus() & 1); }},
    {"pitchover", false,
     [](const talvor::Launcher& l, double) { return l.stage == 0 && l.GetAltitude() >= 150 && !l.aligned; }},
    {"hold", false, [](const talvor::Launcher& l, double) { return l.aligned && l.holdAttTimer > 0 && l.holdAttTimer < 3; }},
    {"gravityturn", false, [](const talvor::Launcher& l, double) { return l.stage == 0 && l.met >= 50; }},
    {"throttled", true,
     [](const talvor::Launcher& l, double) { return l.stage == 0 && l.met > 10 && mainLevel(l) < 0.97; }},
    {"stage0high", false, [](const talvor::Launcher& l, double) { return l.stage == 0 && l.GetAltitude() >= 45000; }},
    {"burnout", false,
     [](const talvor::Launcher& l, double) { return l.stage == 0 && l.met > 10 && fuelShare(l, l.phStage1) < 0.04; }},
    {"stage1", false, [](const talvor::Launcher& l, double since) { return l.stage == 1 && since >= 10; }},
    {"stage1late", true, [](const talvor::Launcher& l, double since) { return l.stage == 1 && since >= 100; }},
    {"stage2", true, [](const talvor::Launcher& l, double since) { return l.stage == 2 && since >= 10; }},
    {"stage2late", true, [](const talvor::Launcher& l, double since) { return l.stage == 2 && since >= 60; }},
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
// (from FAIRINGON on) and the navigation modes the same, and every other number of the host's lines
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
    if (own || key == "  RPOS" || key == "  RVEL" || key == "  STATUS" || key == "  ATTACHED" || key == "  NAVMODE") {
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
  double met = 0;  // s, at cut-off
};

// Flies until the launch report appears (at most 1500 s); on the way, saves
// the world at every moment of `saves` into dir/<name>.scn.
Orbit flyToCutoff(World& w, const fs::path& dir, char variant, const std::vector<Moment>& saves = {}) {
  const fs::path report = dir / (std::string("Talvor_") + variant) / "launchreport.txt";
  fs::remove(report);
  OBJHANDLE h = oapiGetVesselByName((std::string("Talvor-") + variant).c_str());
  EXPECT_NE(h, nullptr);
  const auto* l = h ? static_cast<const talvor::Launcher*>(oapiGetVesselInterface(h)) : nullptr;
  if (!l) return {};
  std::vector<bool> saved(saves.size(), false);
  int lastStage = l->stage;
  double stageSince = 0;
  Orbit o;
  for (int n = 0; w.sim->simTime() < 1500 && l->autopilot != 100; ++n) {
    if (l->stage != lastStage) lastStage = l->stage, stageSince = w.sim->simTime();
    for (size_t i = 0; i < saves.size(); ++i)
      if (!saved[i] && saves[i].due(*l, w.sim->simTime() - stageSince)) {
        std::string err;
        EXPECT_TRUE(w.sim->saveScenario((dir / (std::string(saves[i].name) + ".scn")).string(), &err)) << err;
        saved[i] = true;
      }
    w.sim->step();
  }
  o.met = l->met;
  o.cutoff = l->autopilot == 100 && fs::exists(report);
  if (!o.cutoff) return o;
  const std::map<std::string, double> r = talvor::readLaunchReport(report.string()).items;
  o.apogee = r.at("Current Apogee [m]");
  o.perigee = r.at("Current Perigee [m]");
  o.incDeg = r.at("Current Orbit Inclination [deg]");
  return o;
}

// A start scenario, as shipped or with the strap-on boosters put on or taken off.
struct Launch {
  const char* name;
  char variant;
  int boosters;  // +1 put on, -1 taken off, 0 as shipped
};

// The shipped scenario of the launch, changed as it says, written into dir.
fs::path startScenario(const Launch& launch, const fs::path& dir) {
  std::string text = testworld::readFile(fs::path(TALVOR_SOURCE_DIR) / "scenarios" /
                                         (std::string("talvor_") + launch.variant + ".scn"));
  const std::string flag = "  BOOSTERS\n", stage = "  STAGE 0\n";
  if (launch.boosters < 0) text.erase(text.find(flag), flag.size());
  if (launch.boosters > 0) text.insert(text.find(stage) + stage.size(), flag);
  const fs::path p = dir / "start.scn";
  std::ofstream(p) << text;
  return p;
}

class ResumedLaunch : public ::testing::TestWithParam<Launch> {};

TEST_P(ResumedLaunch, CutsOffWhereTheUninterruptedFlightDoes) {
  const Launch& launch = GetParam();
  const char v = launch.variant;
  const fs::path dir = testlaunch::runDir(std::string("resume_") + launch.name);
  fs::remove_all(dir);
  fs::create_directories(dir);

  Orbit reference;
  {
    World w(dir);
    ASSERT_TRUE(w.load(startScenario(launch, dir)));
    reference = flyToCutoff(w, dir, v, kMoments);
  }
  ASSERT_TRUE(reference.cutoff) << "the uninterrupted flight never cut off";

  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    const fs::path saved = dir / (std::string(m.name) + ".scn");
    if (m.optional && !fs::exists(saved)) continue;  // a phase this flight has not got
    ASSERT_TRUE(fs::exists(saved)) << "the flight never came to this moment";
    World w(dir);
    ASSERT_TRUE(w.load(saved));
    const fs::path again = dir / (std::string(m.name) + "_again.scn");
    std::string err;
    ASSERT_TRUE(w.sim->saveScenario(again.string(), &err)) << err;
    expectSameLauncher(testworld::readFile(again), testworld::readFile(saved), std::string("Talvor-") + v);

    const Orbit o = flyToCutoff(w, dir, v);
    ASSERT_TRUE(o.cutoff) << "the resumed flight never cut off";
    EXPECT_NEAR(o.met, reference.met, 0.5);
    EXPECT_NEAR(o.apogee, reference.apogee, 300);
    EXPECT_NEAR(o.perigee, reference.perigee, 300);
    EXPECT_NEAR(o.incDeg, reference.incDeg, 0.005);
    std::printf("[ reload  ] %s %-11s cut-off %+.3f s, apogee %+.1f m, perigee %+.1f m, inclination %+.5f deg\n",
                launch.name, m.name, o.met - reference.met, o.apogee - reference.apogee,
                o.perigee - reference.perigee, o.incDeg - reference.incDeg);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Launches, ResumedLaunch,
                         ::testing::Values(Launch{"M", 'M', 0}, Launch{"M_boosters", 'M', 1}, Launch{"C", 'C', 0},
                                           Launch{"H", 'H', 0}, Launch{"H_no_boosters", 'H', -1},
                                           Launch{"E", 'E', 0}, Launch{"L", 'L', 0}, Launch{"S", 'S', 0},
                                           Launch{"B", 'B', 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
