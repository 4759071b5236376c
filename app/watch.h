// What the fly command reads off the world: the focus vessel's flight data for
// the trace and the status line, lift-off times for the mission clock, and the
// end-of-run summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ascent.h"
#include "hostsim.h"
#include "safefile.h"

namespace talvor {

// The live vessels in the order the host lists them (the order they were
// made), kept from the world's changes rather than asked for.
class VesselOrder {
 public:
  void start();  // the vessels there now
  // A vessel made or gone; true when the change was one of those.
  bool change(const host::WorldChange& c);
  bool knows(OBJHANDLE h) const { return rank_.count(h) != 0; }
  // Sorts handles into list order, dropping those of vessels no longer there
  // and repeats.
  void sort(std::vector<OBJHANDLE>* handles) const;

 private:
  std::unordered_map<OBJHANDLE, uint64_t> rank_;
  uint64_t next_ = 0;
};

// Remembers when each vessel last left the ground, and whether any vessel has
// been in free flight or fired a thruster. A vessel that hung on a vessel
// standing on the ground (a launcher on its pad) and is let go has lifted off.
// It follows the world's changes: after a step it looks again only at the
// vessels whose ground contact or attachments changed, and what hangs on them.
class FlightWatch {
 public:
  FlightWatch() = default;
  FlightWatch(const FlightWatch&) = delete;
  FlightWatch& operator=(const FlightWatch&) = delete;
  ~FlightWatch();
  // Start over on a loaded world: every vessel in it is looked at by the next update.
  void follow(host::Simulation& sim);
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
  void changed(const host::WorldChange& c);
  void look(VESSEL* v, double simt);
  host::Simulation* sim_ = nullptr;
  int listener_ = 0;
  VesselOrder order_;
  std::unordered_map<OBJHANDLE, Seen> seen_;
  std::vector<OBJHANDLE> changed_;  // since the last update, with what hangs on them still to add
  std::vector<std::string> liftoffs_;
  bool anyFree_ = false;
  double lastFiring_ = 0;
};

// CSV trace of the focus vessel, written beside its final name and moved into
// place when finished, so an interrupted run leaves no half-written trace.
class Trace {
 public:
  bool open(const std::string& path, std::string* err);
  void row(const host::Simulation& sim, const FlightWatch& watch, const AscentFigures& ascent);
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

// The launchers' own autopilots (a launcher saving "AP 1"), asked through the
// host's look-up of a few keys, and only of the vessels that keep such a key
// (whether a vessel keeps one is asked once, when it is first seen).
class Autopilots {
 public:
  Autopilots() = default;
  Autopilots(const Autopilots&) = delete;
  Autopilots& operator=(const Autopilots&) = delete;
  ~Autopilots();
  void follow(host::Simulation& sim);
  // The classes of the vessels asked whose autopilot is engaged now. With
  // all, every vessel is asked; without, only those of classes never seen
  // engaged (a launcher's module formats its whole state to answer).
  std::vector<std::string> engaged(bool all);

 private:
  host::Simulation* sim_ = nullptr;
  int listener_ = 0;
  VesselOrder order_;
  std::vector<OBJHANDLE> unasked_, keepers_;  // not asked yet; those that keep the key
  std::map<std::string, bool> seenEngaged_;   // by class
};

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
