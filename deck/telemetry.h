// The flight deck's messages, read off the running world as JSON texts: host
// events, plot samples of the focus vessel, and the state of the screen.
#pragma once

#include <map>
#include <string>

#include "hostsim.h"
#include "watch.h"

namespace deck {

// Time as the deck runs it: its speed (0 paused, < 0 as fast as it can) and
// the speed actually reached, in simulated seconds per wall second.
struct Clock {
  double speed = 1;
  double achieved = 0;
};

// A vessel's mission time as its HUD counts it. A launcher keeps its mission
// clock in its saved state only up to the cut-off, while its HUD counts on:
// once in flight (not in a countdown hold), a clock that no longer moves is
// carried on at one second per second from where it stopped.
class MissionClock {
 public:
  // The mission time of `vessel` at simt, given what its own state says.
  double at(const std::string& vessel, double own, double simt);

 private:
  struct Seen {
    double own, offset;  // the last value read and simt - own when it last moved
  };
  std::map<std::string, Seen> seen_;
};

std::string eventJson(const host::Event& e);

// One row of the plots, for the focus vessel (null when there is none).
std::string sampleJson(const host::Simulation& sim, const talvor::FlightWatch& watch, MissionClock& met);

// Everything the page draws: vessels, the focus vessel's flight data and
// orbit, HUD, debug line, annotations, windows, open input boxes.
std::string stateJson(host::Simulation& sim, const talvor::FlightWatch& watch, const Clock& clock, MissionClock& met);

}  // namespace deck
