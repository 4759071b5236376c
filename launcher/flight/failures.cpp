// Failure model: every flight draws, at scenario load, whether its countdown
// holds (or is scrubbed), whether the first stage fails and whether an
// upper-stage engine goes out, from the chances in the variant's failures.cfg.
// A first-stage failure leaves the user ten seconds to answer, [Y] to destroy
// the vehicle or [J] to drop the failed stage; early in the flight there is no
// choice. Flight termination replaces the launcher by a wreck.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Launcher.h"
#include "core/launchfiles.h"

namespace talvor {

namespace {

constexpr int kDrawRange = 1000;          // draws in tenths of a percent
constexpr int kMaxHoldAt = 300;           // s before lift-off: the earliest a hold can start
constexpr int kHoldTimeRange = 180;       // s
constexpr double kScrubTime = 190;        // s: a hold that outlasts the hold limit
constexpr double kHoldLimit = 180;        // s of hold after which the countdown is given up
constexpr int kLateHold = 10;             // s: a hold closer to lift-off is a scrub
constexpr double kHoldMessageEnd = 1;     // s of hold left when the message goes
constexpr double kNoChoiceUntil = 120;    // s: a first-stage failure this early is terminated at once
constexpr double kTimeEps = 1e-9;         // s; summed frame lengths must not miss the deadline
constexpr int kMaxFailEngines = 4;        // the engine-out picks one of the first four engines
constexpr double kWreckCameraScale = 20;

// A draw succeeds when it is at most the chance in tenths of a percent, so a
// chance of 0 still gives one draw in a thousand.
bool succeeds(double draw, double chance) { return draw <= std::floor(chance); }

// The cause follows from where the hold draw lies below the hold chance.
const char* holdMessage(double draw, double countdownStop) {
  if (draw <= 0 || draw >= countdownStop) return "";
  if (draw < 0.4 * countdownStop) return "COUNTDOWN HOLDING : LAUNCH PAD PROBLEM";
  if (draw < 0.7 * countdownStop) return "COUNTDOWN HOLDING : ELECTRICAL FAILURE";
  if (draw < 0.9 * countdownStop) return "COUNTDOWN HOLDING : HIGH PRESSURE VALUE";
  return "COUNTDOWN HOLDING : MAIN TANK LEAK";
}

}  // namespace

void Launcher::drawFailures() {
  double chance[4] = {};
  char keys[4][16] = {"COUNTDOWN_STOP", "SCRUB", "S0_FAILURE", "S1_FAILURE"};
  if (FILEHANDLE f = oapiOpenFile(launchfiles::path(vd.folder, "failures.cfg").c_str(), FILE_IN, CONFIG)) {
    for (int i = 0; i < 4; ++i) {
      double v = 0;
      char text[256];
      if (oapiReadItem_float(f, keys[i], v) && std::isfinite(v)) {
        chance[i] = v;
      } else if (oapiReadItem_string(f, keys[i], text)) {
        // Not a chance at all: read as missing, which leaves the smallest one.
        char line[128];
        std::snprintf(line, sizeof line, "%s\\failures.cfg: %s is not a number and is read as 0", vd.folder,
                      keys[i]);
        oapiWriteLog(line);
      }
    }
    oapiCloseFile(f, FILE_IN);
  }
  countdownStop = chance[0] * 10;
  scrub = chance[1] * 10;
  s0Failure = chance[2] * 10;
  s1Failure = chance[3] * 10;
  holdDraw = scrubDraw = holdAt = holdTime = holdShift = 0;

  std::srand(static_cast<unsigned>(_time64(nullptr)));
  const int n = static_cast<int>(std::min(std::floor(std::fabs(metInit)), double(kMaxHoldAt)));
  if (n >= 1) {
    holdDraw = std::rand() % kDrawRange;
    if (succeeds(holdDraw, countdownStop)) {
      scrubDraw = std::rand() % kDrawRange;
      holdAt = std::rand() % n;
      holdTime = holdShift = std::rand() % kHoldTimeRange;
      if (std::floor(scrub) >= scrubDraw || holdAt < kLateHold) holdTime = holdShift = kScrubTime;
      // While the clock is negative its whole second is never 0, so this hold
      // never starts; counted in, it would only move the lift-off date.
      if (holdAt == 0) holdTime = holdShift = 0;
    }
  }

  s0FailTime = s1FailTime = kNoFailure;
  s0Draw = std::rand() % kDrawRange;
  if (succeeds(s0Draw, s0Failure)) {
    s0FailTime = std::rand() % (vd.failS0Max + 1);
  } else {
    s1Draw = std::rand() % kDrawRange;
    if (succeeds(s1Draw, s1Failure)) {
      s1FailTime = vd.failS1Min + std::rand() % (vd.failS1Max - vd.failS1Min + 1);
      // Only an engine the upper stage has can go out.
      failEngineIndex = std::rand() % std::clamp(vd.stage2.nEngines, 1, kMaxFailEngines);
    }
  }

  if (vd.legacy.logsFailureDraws) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "countdownstop %.0f countdownwait %.0f s0fail %.0f s1fail %.0f s0fail-time %.0f s1fail-time %.0f",
                  holdDraw, holdTime, s0Draw, s1Draw, s0FailTime, s1FailTime);
    writeLog(line);
  }
}

// While the hold runs, holdShift falls as fast as the clock runs, so the
// mission clock (and with it the whole countdown) stands still.
void Launcher::countdownHolds(double simdt) {
  if (std::fabs(std::floor(met)) != holdAt || holdShift == 0) return;
  if (holdAt < kLateHold) {
    // Too close to lift-off to recover: the vehicle is made safe for good.
    ClearThrusterDefinitions();
    forgetThrusters();
  }
  stopCue(1);
  holdElapsed += simdt;
  holdShift -= simdt;
  if (holdElapsed > kHoldLimit) autopilot = 100;
  if (holdShift < 0) holdShift = 0;
  showStatus(holdShift > kHoldMessageEnd ? holdMessage(holdDraw, countdownStop) : "");
}

void Launcher::engineFailures(double simdt) {
  // A failure happens while the autopilot runs the mission clock through its
  // second; a clock stopped by cut-off or by hand does not raise it again.
  const bool failSecond = autopilot == 1;

  // Only the first stage can fail so: once [J] has dropped it, the rest of the
  // failure second leaves the upper stage alone.
  if (failSecond && stage == 0 && std::floor(met) == s0FailTime) {
    mainFailAlarm = true;
    if (vd.legacy.logsTerminationSteps) writeLog("s0 fail true");
    SetThrusterGroupLevel(THGROUP_MAIN, 0);
    if (vd.legacy.logsTerminationSteps) writeLog("after th main 0");
  }
  if (mainFailAlarm) {
    termCountdown -= simdt;
    if (vd.legacy.logsTerminationSteps) writeLog("holdforsd counting");
    std::snprintf(oapiDebugString(), 256,
                  "MASTER ALARM! - MAIN ENGINE FAILURE - FLIGHT TERMINATION? PRESS [Y] FOR ACTIVATION - PRESS [J] "
                  "FOR JETTISON - %.1f",
                  std::max(termCountdown, 0.0));
    if (termCountdown <= kTimeEps || s0FailTime <= kNoChoiceUntil) {
      if (vd.legacy.logsTerminationSteps) writeLog("in if");
      // The crew gets away before the vehicle is destroyed.
      if (hasOrlena && lesOn == 1) jettisonLes(true);
      if (hasVelastra) fireVles();
      flightTermination();
      if (vd.legacy.logsTerminationSteps) writeLog("after boom");
      mainFailAlarm = false;
    }
  }

  // On a crewed QMS flight the spacecraft, not this vehicle, flies the upper stage.
  const int e = failEngineIndex;
  if (failSecond && std::floor(met) == s1FailTime && !(vd.hasQmsStage && hasOrlena) && thMain2[e]) {
    engineOut = true;
    SetThrusterLevel(thMain2[e], 0);
  }
  if (engineOut) std::snprintf(oapiDebugString(), 256, "MASTER ALARM! - ENGINE N\xB0%i FAILURE", e + 1);
}

// The wreck appears where the launcher was, moving as it moved.
void Launcher::flightTermination() {
  closeAltSpeedWindow();
  closeCountdownWindow();
  if (vd.legacy.clearsVesselBeforeWreck) {
    ClearLightEmitters();
    light1 = light2 = nullptr;
    ClearMeshes(true);
    ClearThrusterDefinitions();
    forgetThrusters();
    ClearAttachments();
    attPad = attPayload = attVelastra = nullptr;
    ClearPropellantResources();
    phStage1 = phStage2 = phStage3 = phUllage = phBolts = phBoosters = nullptr;
  }
  mainFailAlarm = false;
  OBJHANDLE wreck = releasePart("wreck", "boom", _V(0, 0, 0), _V(0, 0, 0));
  // The user stays with an escaping crew vessel.
  if (wreck && !(vd.crewFocusVessel && vesselByName(vd.crewFocusVessel))) {
    oapiSetFocusObject(wreck);
    oapiCameraScaleDist(kWreckCameraScale);
  }
  oapiDeleteVessel(GetHandle());
}

}  // namespace talvor
