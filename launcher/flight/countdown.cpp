// Countdown and launch sequence: arming fixes the lift-off date, and from then
// on one step per frame runs the mission clock, the scripted countdown, the
// signals to pad and tower, the flame-trench effects and the engine start, and
// hands over to the guidance once the vehicle flies.
#include <cstring>

#include "core/Launcher.h"

namespace talvor {

namespace {

constexpr double kDayPerSecond = 1.157407407407e-05;
constexpr double kRampRate = 0.2631578947368421;  // main level per second: full thrust in 3.8 s
constexpr double kIgnition = -5;                  // s, engines start and the trench fills
constexpr double kRampEnd = 1;                    // s
constexpr double kTrenchEnd = 0.5;                // s
constexpr double kLowerVentOff = -28;             // s, the countdown signal that closes the lower vent
constexpr double kUpperVentOff = -4;              // s, ... and the upper one
const char* const kTowerLookup = "CrossWayA";

// Propellant loading: the first-stage tank fills along a straight line from
// empty at T-27000 s to full at T-2400 s.
constexpr double kLoadStart = -27000, kLoadNearStart = -26998, kLoadFull = -2400, kLoadHoldEnd = -2000;
constexpr double kLoadMin = 18;  // kg left in an unloaded tank

struct StatusText {
  double from, to;
  bool fromClosed;  // the interval includes its lower end
  const char* text;
};

// The status line before T-45 s; every interval is open at its upper end.
const StatusText kStatus[] = {
    {-5400, -5220, false, "First Stage Propellant Tank at Launch Temperature"},
    {-4800, -4620, false, "Second Stage Propellant Tank at Launch Temperature"},
    {-2400, -2340, false, "Propellant Load Complete"},
    {-2100, -2040, false, "Pneumatic Systems to Flight Level"},
    {-1800, -1740, false, "GO/NO-GO check at Mission Control Center..."},
    {-1740, -1710, true, "GO/NO-GO check at Mission Control Center: GO!"},
    {-600, -540, true, "Final Weather Check"},
    {-540, -510, true, "Final Weather Check: GO!"},
    {-300, -280, true, "Flight Computer in Control of the Launch Sequence"},
    {-180, -170, true, "All Tanks to Flight Pressure"},
    {-120, -110, true, "Vehicle on Internal Power"},
    {-100, -97, true, "Launch Control Systems Activated"},
};
const StatusText kVisors = {-90, -80, true, "Crew members close and lock their visors"};

bool inside(const StatusText& s, double t) { return (s.fromClosed ? t >= s.from : t > s.from) && t < s.to; }

// Only vessels with the message callback (interface version 2) hear it.
void signal(OBJHANDLE h, int code) {
  VESSEL* v = h ? oapiGetVesselInterface(h) : nullptr;
  if (v && v->Version() >= 2) static_cast<VESSEL3*>(v)->clbkGeneric(code, 0, nullptr);
}

}  // namespace

void Launcher::armAutopilot(bool checkReach) {
  initGuidance();
  unified = UnifiedState{};
  // A target the propellant cannot reach is refused before the countdown runs.
  if (checkReach && guidanceMode == 1 && targetOutOfReach()) {
    autopilot = 0;
    return;
  }
  if (scnLaunchMjd == 0)
    launchMjd = oapiGetSimMJD() - (metInit - holdTime) * kDayPerSecond;
  else
    launchMjd = scnLaunchMjd + holdTime * kDayPerSecond;
  writeLaunchTime();
  if (hNote) {
    oapiDelAnnotation(hNote);
    hNote = nullptr;
    noteDeleted = true;
  }
}

void Launcher::countdownMessages() {
  const double mfull = vd.stack.tank;
  const double k = mfull / (kLoadFull - kLoadStart);
  if (met <= kLoadNearStart)
    SetPropellantMass(phStage1, kLoadMin);
  else if (met < kLoadFull)
    SetPropellantMass(phStage1, k * met - k * kLoadStart);
  else if (met < kLoadHoldEnd)
    SetPropellantMass(phStage1, mfull);

  const char* text = "";
  for (const StatusText& s : kStatus)
    if (inside(s, met)) text = s.text;
  if (vd.crewVisorsMessage && hasOrlena && inside(kVisors, met)) text = kVisors.text;
  showStatus(text);
}

void Launcher::autopilotStep(double, double simdt, double) {
  met = (oapiGetSimMJD() - launchMjd) / kDayPerSecond + holdShift;
  if (met < -45) countdownMessages();
  orbitCapabilityCheck();
  accelerationLimit();
  if (met < 0) countdownHolds(simdt);

  // Signals to pad and tower, each once; a target that is not there is skipped.
  for (int i = 0; i < vd.nSignals; ++i) {
    const CountdownSignal& s = vd.signals[i];
    if (cdSignalFlags[i] || met < s.met) continue;
    cdSignalFlags[i] = true;
    if (s.met == kLowerVentOff && thVentLower) SetThrusterLevel(thVentLower, 0);
    if (s.met == kUpperVentOff && thVentUpper) SetThrusterLevel(thVentUpper, 0);
    OBJHANDLE target = nullptr;
    if (s.tower)
      target = vesselByName(kTowerLookup);
    else if (vd.padSignalName)
      target = vesselByName(vd.padSignalName);
    else if (attPad)
      target = GetAttachmentStatus(attPad);
    signal(target, s.code);
  }
  if (met >= -30 && met < -29) playCue(1);
  if (vd.legacy.playsLaunchSound && met >= -11 && met < -10) playCue(6);

  // Flame trench: the cloud on the side of the trench that the site has.
  if (met >= kIgnition && met < kTrenchEnd && !lowRes) {
    int first = -1;
    if (launchSite == 0 || launchSite == 2) first = 0;
    if (launchSite == 1) first = 2;
    if (first >= 0)
      for (int i = first; i < first + 2; ++i)
        if (thPadFlame[i]) SetThrusterLevel(thPadFlame[i], 1);
  } else if (met > kTrenchEnd && stage == 0) {
    for (THRUSTER_HANDLE th : thPadFlame)
      if (th) SetThrusterLevel(th, 0);
  }

  // Engine start: the only ignition command; lift-off follows at 95 % in the frame loop.
  if (met >= kIgnition && met < kRampEnd) IncThrusterGroupLevel(THGROUP_MAIN, simdt * kRampRate);

  fairingJettisonCheck();
  guidanceStep(simdt);
}

}  // namespace talvor
