// The flight deck's messages, read off the running world as JSON texts: host
// events, plot samples of the focus vessel, and the state of the screen.
#pragma once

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

std::string eventJson(const host::Event& e);

// One row of the plots, for the focus vessel (null when there is none).
std::string sampleJson(const host::Simulation& sim, const talvor::FlightWatch& watch);

// Everything the page draws: vessels, the focus vessel's flight data and
// orbit, HUD, debug line, annotations, windows, open input boxes.
std::string stateJson(host::Simulation& sim, const talvor::FlightWatch& watch, const Clock& clock);

}  // namespace deck
