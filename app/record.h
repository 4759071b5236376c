// What a run leaves in its folder for the flight report, beside the trace:
//   run.ini      the scenario, the focus vessel, its target orbit and payload;
//   events.csv   time_s,kind,vessel,text: the run's events (log and debug
//                lines, vessels created and deleted, sounds, notes, windows,
//                and "released": a vessel let go by the one that carried it,
//                whose class is the text), a repeat in the next frame folded
//                into the first;
//   ascent.ini   the focus vessel's ascent at cut-off: its ideal velocity and
//                gravity, drag and steering losses (m/s), velocity gained,
//                largest dynamic pressure and q times angle of attack, and when;
//   vessels.csv  every vessel at the end of the run and its fate: landed where
//                it came down, in orbit, or falling, with where it will come
//                down (drag left out).
// Each file is written beside its final name and moved into place when whole,
// so `talvor report` reads the same record the run was flown with.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "hostsim.h"
#include "safefile.h"
#include "watch.h"

namespace talvor {

// What a run flies, read after the scenario's load: the focus vessel and what
// it says of its target orbit and payload (empty where it says nothing).
struct RunFacts {
  std::string focus, cls;
  double latDeg = 0, lngDeg = 0;         // where the focus vessel starts
  std::string tgtApogee, tgtPerigee, tgtInc;  // m, m, deg, as saved
  std::string payloadFile, payloadKg;
};
RunFacts runFacts(const std::string& runDir, const host::Simulation& sim);

class RunRecord {
 public:
  RunRecord() = default;
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;
  // After the scenario is loaded. `tracePath` is the run's trace, if any.
  bool open(const std::string& runDir, host::Simulation& sim, const std::string& scenario,
            const std::string& tracePath, std::string* err);
  void event(const host::Event& e);
  // A value for run.ini (given before open): a dispersed flight's draws.
  void note(const std::string& key, double value);
  // After every step: notes what was let go in it (the world tells what was
  // attached and released; nothing else is looked at).
  void step(double simt);
  // `ascent`: the ascent's figures for ascent.ini (none: no file).
  bool finish(const host::Simulation& sim, const std::string& ascent, std::string* err);
  ~RunRecord();

 private:
  std::string dir_;
  host::SafeFile eventsFile_;
  std::FILE* events_ = nullptr;  // eventsFile_'s stream while it is open
  double dt_ = 0;
  std::map<std::tuple<int, std::string, std::string>, double> lastSeen_;
  std::vector<host::Event> early_;  // events of the scenario's load, before open
  std::string notes_;               // run.ini lines given before open
  bool opened_ = false;
  host::Simulation* sim_ = nullptr;
  int listener_ = 0;
  VesselOrder order_;
  std::unordered_map<OBJHANDLE, std::string> carrier_;  // vessel -> class of the vessel it hangs on
  std::vector<OBJHANDLE> released_;                     // let go during the step
};

}  // namespace talvor
