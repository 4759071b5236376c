// The launcher's side of its launch time file and launch report: what goes in
// and when a failure is worth a log line.
#include "core/launchfiles.h"

#include <cmath>

#include "core/Launcher.h"

namespace talvor {

void Launcher::writeLaunchTime() {
  if (!launchfiles::writeLaunchMjd(vd.folder, launchMjd)) writeLog("launch time file could not be written");
}

void Launcher::readLaunchTime() {
  // Never written (or deleted): the previous date stands.
  launchfiles::readLaunchMjd(vd.folder, &launchMjdFile);
}

// The orbit, propellant and burn time are those of the vessel that reached the
// orbit: on a crewed QMS flight the spacecraft, not the vehicle it left.
void Launcher::writeLaunchReport(const VESSEL& v) {
  ELEMENTS el = {};
  ORBITPARAM prm = {};
  v.GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  launchfiles::Report r;
  r.letter = vd.letter;
  r.launchMjd = launchMjd;
  r.cutoffMjd = oapiGetSimMJD();
  r.met = met;
  r.fuelMass = v.GetFuelMass();
  r.burnTime = burnTimeOf(r.fuelMass);
  r.tgtApogee = tgtApogee;
  r.curApogee = prm.ApD - earthRadius;
  r.tgtPerigee = tgtPerigee;
  r.curPerigee = prm.PeD - earthRadius;
  r.tgtIncDeg = tgtInc * 180 / PI;
  r.curIncDeg = el.i * 180 / PI;
  r.payloadMass = plMass;
  if (guidanceMode == 1) r.guidance = "unified powered flight";
  if (!launchfiles::appendReport(vd.folder, r)) writeLog("launch report could not be written");
}

}  // namespace talvor
