// The capability command: which payload masses each launcher puts into a target orbit.
#pragma once

#include <string>

#include "flight_limits.h"

namespace talvor {

struct CapabilityOptions {
  std::string variants = "MCHELSB";
  double apogeeKm = 250, perigeeKm = 250, incDeg = 51.6;
  std::string payloads = "0:50:5";  // t: first:last:step
  double toleranceKm = 10;
  double dt = limits::kDefaultStep;
  int jobs = 0;  // launches flown at once; 0: one per core
  int guidance = 0;  // scenario key GUIDANCE
};

// Exit code: 0 ok, 2 bad input or a flight that could not be set up.
int capability(const CapabilityOptions& o);

}  // namespace talvor
