// The launcher's block of HUD lines: booster and cut-off predictions, the
// countdown or mission time, the stage's remaining burn time and the target orbit.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Launcher.h"
#include "flight/timesplit.h"

namespace talvor {

namespace {

constexpr double kDayPerSecond = 1.157407407407e-05;
constexpr double kDeg = 57.29577951308232;
constexpr double kMecoShownAbove = 0.9;  // s to cut-off

// Seconds until the upper stage reaches the target orbit speed at its present
// acceleration; 0 on the first stage, and when no prediction can be made (the
// engine is off, or there is no upper-stage engine to burn).
double timeToCutoff(const Launcher& l) {
  if (l.stage == 0 || !l.thMain2[0]) return 0;
  VECTOR3 thrust;
  l.GetThrustVector(thrust);
  const double a = length(thrust) / l.GetMass();
  const double isp = l.GetThrusterIsp(l.thMain2[0]);
  if (a <= 0 || isp <= 0) return 0;
  const double dv = l.targetOrbitSpeed() - l.orbitSpeed();
  return isp / a * (1 - std::exp(-dv / isp));
}

}  // namespace

bool Launcher::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) {
  VESSEL3::clbkDrawHUD(mode, hps, skp);
  DWORD w = 0, h = 0;
  oapiGetViewportSize(&w, &h);
  const int x = static_cast<int>(std::floor(0.02 * w));
  char buf[512];
  auto draw = [&](int k, int n) {
    skp->Text(x, static_cast<int>(std::floor(0.25 * h + k)), buf, std::min(n, int(sizeof buf) - 1));
  };
  auto drawTime = [&](int k, const char* label, double t) {
    const Hms s = splitTime(t);
    draw(k, std::snprintf(buf, sizeof buf, "%s%03.0f:%02.0f:%02.0f", label, s.h, s.m, s.s));
  };

  // Lines at the top of the block share one row.
  if (vd.boosters.hudCutoffLabel && boostersOn)
    drawTime(0, vd.boosters.hudCutoffLabel,
             GetPropellantMass(phBoosters) * vd.boosters.isp / (2 * vd.boosters.thrust));
  if (vd.legacy.hudPredictedMeco && autopilot == 1) {
    const double t = timeToCutoff(*this);
    if (t > kMecoShownAbove) drawTime(0, "Predicted MECO: ", met + t);
  }
  // After staging the mission time runs from the launch date on file.
  if (stage >= 1)
    drawTime(20, "MET: ", std::floor(std::fabs(oapiGetSimMJD() - launchMjdFile) / kDayPerSecond) + 1);
  else
    drawTime(20, met < 0 ? "T-: " : "MET: ", met);
  draw(40, std::snprintf(buf, sizeof buf, "Remaining Stage Burning time: %.1f s", remainingBurnTime()));
  draw(60, std::snprintf(buf, sizeof buf, "Target Inclination: %.2f deg", tgtInc * kDeg));
  draw(80, std::snprintf(buf, sizeof buf, "Target Perigee: %.1f km", tgtPerigee / 1000));
  draw(100, std::snprintf(buf, sizeof buf, "Target Apogee: %.1f km", tgtApogee / 1000));
  return true;
}

}  // namespace talvor
