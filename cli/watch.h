// What the fly command reads off the world: the focus vessel's flight data for
// the trace and the status line, lift-off times for the mission clock, and the
// end-of-run summary.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostsim.h"
#include "safefile.h"

namespace talvor {

// Remembers when each vessel last left the ground, and whether any vessel has
// been in free flight or fired a thruster. A vessel that hung on a vessel
// standing on the ground (a launcher on its pad) and is let go has lifted off.
class FlightWatch {
 public:
  void update(double simt);  // after every step
  // "vessel: released from pad" for each lift-off since the last call.
  std::vector<std::string> takeLiftoffs();
  bool anyFree() const { return anyFree_; }
  double lastFiring() const { return lastFiring_; }
  // Seconds since the vessel last left the ground; negative when it has not.
  double met(const std::string& vessel, double simt) const;

 private:
  struct Seen {
    bool landed = false;
    std::optional<double> liftoff;  // unset: on the ground or never seen landed
    std::string heldBy;             // the landed vessel it hangs on, if any
  };
  std::map<std::string, Seen, std::less<>> seen_;  // by vessel name
  std::vector<std::string> liftoffs_;
  bool anyFree_ = false;
  double lastFiring_ = 0;
};

// CSV trace of the focus vessel, written beside its final name and moved into
// place when finished, so an interrupted run leaves no half-written trace.
class Trace {
 public:
  bool open(const std::string& path, std::string* err);
  void row(const host::Simulation& sim, const FlightWatch& watch);
  bool finish(std::string* err);

 private:
  host::SafeFile file_;
  std::FILE* f_ = nullptr;  // file_'s stream while it is open
};

// What a vessel says of itself in its saved state: a launcher's mission clock
// (MET) and stage (STAGE). Empty when the vessel has no such key.
struct OwnKeys {
  std::string met, stage, autopilot;  // MET, STAGE, AP
};
OwnKeys ownKeys(const host::Simulation& sim, VESSEL* v);

// The classes of the vessels whose own autopilot is engaged (a launcher saving "AP 1").
std::vector<std::string> autopilotsEngaged(const host::Simulation& sim);

// Where a free vessel's path meets the ground, in vacuum (drag left out): the
// time from now and the latitude and longitude on the turning planet (rad).
// Nothing when the path stays up (an orbit or an escape) or the vessel is landed.
struct Impact {
  double dt = 0, lat = 0, lng = 0;  // s, rad, rad
};
std::optional<Impact> predictImpact(VESSEL* v);

// The height of the vessel's own centre above the surface while it hangs on
// another vessel (which it reports as its altitude, as the host's attachments
// do); nothing when it is free.
std::optional<double> heldAltitude(VESSEL* v);

std::string statusLine(const host::Simulation& sim, const FlightWatch& watch);
void printSummary(double simt, double mjd);

}  // namespace talvor
