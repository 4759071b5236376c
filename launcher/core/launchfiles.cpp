// The launcher's side of its launch time file and launch report: what goes in
// and when a failure is worth a log line.
#include "core/launchfiles.h"

#include <cmath>

#include "core/Launcher.h"

namespace talvor {

void Launcher::writeLaunchTime() {
  if (!launchfiles::writeLaunchMjd(vd.folder, launchMjd)) oapiWriteLog("launch time file could not be written");
}

void Launcher::readLaunchTime() {
  // Never written (or deleted): the previous date stands.
  launchfiles::readLaunchMjd(vd.folder, &launchMjdFile);
}

void Launcher::writeLaunchReport() {
  ELEMENTS el = {};
  ORBITPARAM prm = {};
  GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  launchfiles::Report r;
  r.letter = vd.letter;
  r.launchMjd = launchMjd;
  r.cutoffMjd = oapiGetSimMJD();
  r.met = met;
  r.burnTime = remainingBurnTime();
  r.fuelMass = GetFuelMass();
  r.tgtApogee = tgtApogee;
  r.curApogee = prm.ApD - earthRadius;
  r.tgtPerigee = tgtPerigee;
  r.curPerigee = prm.PeD - earthRadius;
  r.tgtIncDeg = tgtInc * 180 / M_PI;
  r.curIncDeg = el.i * 180 / M_PI;
  r.payloadMass = plMass;
  if (guidanceMode == 1) r.guidance = "unified powered flight";
  if (!launchfiles::appendReport(vd.folder, r)) oapiWriteLog("launch report could not be written");
}

}  // namespace talvor
