// The fly command: load a scenario, run it with a script of user actions, report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flight_limits.h"
#include "sweep/dispersions.h"

namespace talvor {

struct FlyOptions {
  std::string scenario;
  double dt = limits::kDefaultStep;
  double duration = 0;  // 0: until the flight is over
  std::string script, save, trace, outDir;
  bool reportWanted = false;  // --report given: write the flight report
  std::string report;         // where; empty: report.html in the run folder
  double traceStep = 1.0;
  bool quiet = false;
  bool followParts = false;  // fly on until the parts let go have come down; parts.csv in the run folder
  std::optional<int64_t> clock;  // calendar time the modules read; unset: the real time
  std::string targetVessel;            // the launcher flies into this vessel's orbital plane
  std::optional<double> targetLanDeg;  // ... or into the plane of this node (and its TGT_INC)
  std::string dispersions;       // a [dispersions] table to draw one dispersed flight from
  uint64_t seed = 1;             // ... with this seed
  std::vector<sweep::Draw> draws;  // or these values drawn already (a sweep's launch flown again)
};

// Exit code: 0 ok, 2 bad input.
int fly(const FlyOptions& o, const char* argv0);

// The shipped class files (config/ of the source tree), and the plug-ins:
// modules/ beside the program's folder (build/modules for build/bin/talvor).
std::string shippedConfigDir();
std::string moduleDir(const char* argv0);

// A scenario argument as the commands take it: empty for the default launch;
// a path; or a bare name looked up in scenarios/, with or without ".scn".
std::string findScenario(const std::string& arg);
// The files tried for it, in order.
std::vector<std::string> scenarioCandidates(const std::string& arg);
// The shipped scenarios' folder, and their names there (without ".scn"), sorted.
std::string shippedScenarioDir();
std::vector<std::string> shippedScenarios();
// A new run folder runs/<date>-<time> (with -2, -3 ... when taken).
std::string newRunFolder();

}  // namespace talvor
