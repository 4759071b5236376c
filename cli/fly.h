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
int fly(const FlyOptions& o);

}  // namespace talvor
