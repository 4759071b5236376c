// One launch of a launcher from its pad, flown as `talvor fly` flies a start
// scenario: the scenario (and the payload file, and the failure chances when
// they are given) written into a run folder of its own, a fresh host world with
// the installation's class files and plug-ins and the calendar clock fixed,
// stepped from the countdown until the launcher's autopilot is done or the
// time limit. The sweeps, the capability table, the benchmarks and the
// whole-flight tests all fly this one way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "flight_limits.h"
#include "hostsim.h"
#include "launchreport.h"
#include "parts.h"

namespace talvor::launch {

// The failures.cfg keys of the chances a launch may be given, in percent:
// countdown hold, hold becoming a scrub, first-stage failure, upper-stage
// engine-out.
inline const std::array<std::string, 4> kFailureKeys = {"countdown_stop", "scrub", "s0_failure", "s1_failure"};
using FailureChances = std::array<double, 4>;

// The variants that can carry strap-on boosters.
inline bool hasBoosters(char variant) { return variant == 'M' || variant == 'H'; }

// The date a launch's scenario starts at unless it is moved into a window.
constexpr double kStartMjd = 60000.5;

struct Description {
  char variant = 'C';     // M, C, H, E, L, S, B
  bool boosters = false;  // start with the strap-on boosters (M and H)
  bool crewed = false;    // the crew vehicle on the payload point instead of a payload
  std::optional<double> payloadKg;  // a payload file of this mass; unset: none (nor when crewed)
  double apogeeKm = 250, perigeeKm = 250, incDeg = 51.6;  // target orbit
  int site = 1;                                               // launch site 1 or 2
  double glimit = 4, gtvacc = 6;
  double startMetS = -120;  // mission time at the start, autopilot armed; the engines light at -5
  double dateMjd = kStartMjd;  // the scenario's date
  double launchMjd = 0;        // LAUNCH_MJD; 0: none
  double lanDeg = -1;          // node of a target plane (TGT_LAN, with incDeg; unified guidance); below 0: none
  double launchOffsetS = 0;    // with a target plane: lift-off this long after the site crosses it
  int guidance = 0;         // insertion guidance (scenario key GUIDANCE): 0 powered explicit, 1 unified
  double dt = limits::kDefaultStep;      // s
  int64_t clock = 0;                     // calendar time the launcher seeds its failure draws with
  double timeLimitS = 2000;              // simulated seconds from the start before the launch is given up
  std::optional<FailureChances> failureChances;  // unset: the shipped failures.cfg
  // Reached: apogee and perigee within toleranceKm of the target, the
  // inclination within incToleranceDeg.
  double toleranceKm = 10, incToleranceDeg = 0.1;
  double planeToleranceDeg = 0.01;  // and, with a target plane, its plane within this
  std::optional<host::Dispersion> dispersion;  // flown dispersed: what the host applies to the launcher
  bool followParts = false;  // fly on after the launcher until every part it let go has come down
};

struct Outcome {
  // reached, missed (cut off outside the tolerance), no-cutoff (time limit or
  // autopilot off without a cut-off), scrubbed, out-of-reach (refused on the
  // pad as beyond the propellant), failed (flight terminated); the sweep adds
  // crashed (the launch's process died)
  std::string outcome;
  bool cutoff = false;
  LaunchReport report;                              // the launch report written at cut-off
  double apogeeKm = 0, perigeeKm = 0, incDeg = 0;  // achieved at cut-off
  double apogeeErrKm = 0, perigeeErrKm = 0, incErrDeg = 0;
  double cutoffMetS = 0, propellantKg = 0;
  int pegResets = 0;
  std::string failure;  // "first-stage engine", "upper-stage engine N" or empty
  double failureMetS = 0;
  double holdS = 0, holdAtS = 0;  // countdown hold: length, and seconds before lift-off
  std::string holdReason;
  double simS = 0;   // simulated seconds flown
  double wallS = 0;  // wall-clock seconds of the launch
  std::string note;  // why a launch crashed, or the launcher's refusal
  double planeErrDeg = 0;           // angle to the target plane, where the launch has one
  std::vector<Part> parts;          // what it let go, and where that came down (followParts)
};

struct Installation {
  std::string configDir;  // class files
  std::string moduleDir;  // plug-ins
};

// The start scenario of a launch (launcher named "Talvor").
std::string scenarioText(const Description& d);

// The start scenario a launch flies: scenarioText, moved into the launch's
// window when it aims at a target plane (which sets the site up once in
// folder). False with err filled where the site has no window.
bool launchScenario(const Description& d, const Installation& inst, const std::string& folder, std::string* text,
                    std::string* err);

// Writes a launch's start files into folder: start.scn (scenario), the payload
// file, and the failure chances when they are given. False with err filled
// when a file cannot be written.
bool writeLaunchFiles(const Description& d, const std::string& scenario, const std::string& folder, std::string* err);

// After the launcher's flight, its falling parts are flown on this long at most [s].
constexpr double kPartsFollowS = 3600;
// The payload file it names, in the run folder: a communications satellite of the mass.
inline constexpr const char* kPayloadFile = "sweep_payload.cfg";
std::string payloadText(double kg);

// What became of the setting up of a launch.
enum class SetUp {
  Flown,
  CannotWrite,  // its run folder or start files could not be written (a full disk)
  BadWorld,     // the world could not be set up from them (a missing plug-in)
};

// Flies the launch in this process, in a run folder made in the folder runs
// and removed afterwards. Anything but Flown comes with err filled.
SetUp fly(const Description& d, const Installation& inst, const std::string& runs, Outcome* out, std::string* err);

}  // namespace talvor::launch
