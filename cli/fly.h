// The fly command: load a scenario, run it with a script of user actions, report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "flight_limits.h"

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
  std::optional<int64_t> clock;  // calendar time the modules read; unset: the real time
};

// Exit code: 0 ok, 2 bad input.
int fly(const FlyOptions& o);

}  // namespace talvor
