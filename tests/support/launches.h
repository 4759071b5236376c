// Launches of the tests, written and flown by the launch module the way the
// sweeps and the capability table fly them, each in a run folder of its own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "calm_clock.h"
#include "launch.h"

namespace testlaunch {

namespace fs = std::filesystem;

// The variant to a 250 x 250 km orbit at 51.6 degrees on the calm clock, with
// its boosters when it has them and no payload file, the autopilot armed 10 s
// before lift-off; given up after 1500 simulated seconds.
inline talvor::launch::Description of(char variant) {
  talvor::launch::Description d;
  d.variant = variant;
  d.boosters = talvor::launch::hasBoosters(variant);
  d.startMetS = -10;
  d.timeLimitS = 1500;
  d.clock = calm::kClock;
  return d;
}

// A folder of its own for this process.
inline fs::path runDir(const std::string& tag) {
  return fs::temp_directory_path() / ("talvor_flight_" + std::to_string(::getpid()) + "_" + tag);
}

struct Flight {
  std::string error;  // the launch could not be set up
  bool cutoff = false, outOfReach = false;
  double simTime = 0;  // s flown
  talvor::LaunchReport report;
  double apogee() const { return value("Current Apogee [m]"); }
  double perigee() const { return value("Current Perigee [m]"); }
  double incDeg() const { return value("Current Orbit Inclination [deg]"); }
  double value(const std::string& label) const { return report.value(label); }
};

// Flies it with the source tree's class files and the built plug-ins.
inline Flight fly(const talvor::launch::Description& d, const std::string& tag) {
  const fs::path runs = runDir(tag);
  fs::create_directories(runs);
  talvor::launch::Outcome out;
  Flight f;
  talvor::launch::fly(d, {TALVOR_SOURCE_DIR "/config", TALVOR_MODULE_DIR}, runs.string(), &out, &f.error);
  std::error_code ec;
  fs::remove_all(runs, ec);
  f.cutoff = out.cutoff;
  f.outOfReach = out.outcome == "out-of-reach";
  f.simTime = out.simS;
  f.report = out.report;
  return f;
}

}  // namespace testlaunch
