// One launch of a sweep, flown as `talvor fly` flies a start scenario: the
// scenario (and the payload file, and the failure chances when the sweep sets
// them) written into a run folder of its own, a fresh host world with the
// shipped class files and plug-ins and the calendar clock fixed, stepped from
// the countdown until the launcher's autopilot is done or the time limit.
#pragma once

#include <string>

#include "sweepfile.h"

namespace sweep {

struct Outcome {
  // reached, missed (cut off outside the tolerance), no-cutoff (time limit or
  // autopilot off without a cut-off), scrubbed, out-of-reach (refused on the
  // pad as beyond the propellant), failed (flight terminated), crashed (the
  // launch's process died)
  std::string outcome;
  bool cutoff = false;
  double apogeeKm = 0, perigeeKm = 0, incDeg = 0;  // achieved at cut-off
  double apogeeErrKm = 0, perigeeErrKm = 0, incErrDeg = 0;
  double cutoffMetS = 0, propellantKg = 0;
  int pegResets = 0;
  std::string failure;   // "first-stage engine", "upper-stage engine N" or empty
  double failureMetS = 0;
  double holdS = 0, holdAtS = 0;  // countdown hold: length, and seconds before lift-off
  std::string holdReason;
  double simS = 0;   // simulated seconds flown
  double wallS = 0;  // wall-clock seconds of the launch's process
  std::string note;  // why a launch crashed, or the launcher's refusal
};

struct Installation {
  std::string configDir;  // shipped class files
  std::string moduleDir;  // plug-ins
};

// The start scenario of a launch (launcher named "Talvor").
std::string scenarioText(const Launch& l, const Settings& s);

// What became of the setting up of a launch.
enum class SetUp {
  Flown,
  CannotWrite,  // its run folder or start files could not be written (a full disk)
  BadWorld,     // the world could not be set up from them (a missing plug-in)
};

// Flies the launch in this process, in a run folder made in the folder runs
// and removed afterwards. Anything but Flown comes with err filled.
SetUp flyLaunch(const Launch& l, const Settings& s, const Installation& inst, const std::string& runs, Outcome* out,
               std::string* err);

}  // namespace sweep
