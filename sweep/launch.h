// One launch of a sweep, flown as `talvor fly` flies a start scenario: the
// scenario (and the payload file, and the failure chances when the sweep sets
// them) written into a run folder of its own, a fresh host world with the
// shipped class files and plug-ins and the calendar clock fixed, stepped from
// the countdown until the launcher's autopilot is done or the time limit, then
// on until every part it let go has come down.
#pragma once

#include <string>

#include "parts.h"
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
  double planeErrDeg = 0;  // angle to the target plane, where the launch has one
  double cutoffMetS = 0, propellantKg = 0;
  int pegResets = 0;
  std::string failure;   // "first-stage engine", "upper-stage engine N" or empty
  double failureMetS = 0;
  double holdS = 0, holdAtS = 0;  // countdown hold: length, and seconds before lift-off
  std::string holdReason;
  double simS = 0;   // simulated seconds flown
  double wallS = 0;  // wall-clock seconds of the launch's process
  std::string note;  // why a launch crashed, or the launcher's refusal
  std::vector<talvor::Part> parts;  // what it let go, and where that came down
};

struct Installation {
  std::string configDir;  // shipped class files
  std::string moduleDir;  // plug-ins
};

// The start scenario of a launch (launcher named "Talvor") at the date dateMjd,
// with LAUNCH_MJD launchMjd where it is not 0.
constexpr double kStartMjd = 60000.5;
std::string scenarioText(const Launch& l, const Settings& s, double dateMjd = kStartMjd, double launchMjd = 0);

// The start scenario a launch flies: scenarioText, moved into the launch's
// window when it aims at a target plane (which sets the site up once in
// folder). False with err filled where the site has no window.
bool launchScenario(const Launch& l, const Settings& s, const Installation& inst, const std::string& folder,
                    std::string* text, std::string* err);

// Writes a launch's start files into folder: start.scn (scenario), the payload
// file, and the failure chances when the sweep sets them. False with err
// filled when a file cannot be written.
bool writeLaunchFiles(const Launch& l, const Settings& s, const std::string& scenario, const std::string& folder,
                      std::string* err);

// What became of the setting up of a launch.
enum class SetUp {
  Flown,
  CannotWrite,  // its run folder or start files could not be written (a full disk)
  BadWorld,     // the world could not be set up from them (a missing plug-in)
};

// After the launcher's flight, its falling parts are flown on this long at most [s].
constexpr double kPartsFollowS = 3600;

// Flies the launch in this process, in a run folder made in the folder runs
// and removed afterwards. Anything but Flown comes with err filled.
SetUp flyLaunch(const Launch& l, const Settings& s, const Installation& inst, const std::string& runs, Outcome* out,
               std::string* err);

}  // namespace sweep
