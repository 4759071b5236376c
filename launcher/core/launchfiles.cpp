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
  if (hasTargetPlane()) {
    r.plane = true;
    const upfg::V n = planeNormal;
    r.tgtNodeDeg = std::fmod(std::atan2(-n.x, n.z) * 180 / PI + 360, 360);
    r.curNodeDeg = el.theta * 180 / PI;
  }
  OBJHANDLE target = tgtVessel[0] ? oapiGetVesselByName(tgtVessel) : nullptr;
  if (VESSEL* t = target ? oapiGetVesselInterface(target) : nullptr) {
    VECTOR3 r1, v1, r2, v2;
    v.GetRelativePos(v.GetGravityRef(), r1);
    v.GetRelativeVel(v.GetGravityRef(), v1);
    t->GetRelativePos(t->GetGravityRef(), r2);
    t->GetRelativeVel(t->GetGravityRef(), v2);
    const upfg::V a = {r1.x, r1.y, r1.z}, b = {r2.x, r2.y, r2.z};
    const upfg::V h1 = upfg::planeNormal(a, {v1.x, v1.y, v1.z}), h2 = upfg::planeNormal(b, {v2.x, v2.y, v2.z});
    r.targetVessel = tgtVessel;
    r.relIncDeg = std::acos(std::fmax(-1.0, std::fmin(1.0, upfg::dot(h1, h2)))) * 180 / PI;
    // Along the orbit's own sense of motion, from the vessel that flew to the target.
    r.phaseDeg = std::atan2(upfg::dot(upfg::cross(a, b), h1), upfg::dot(a, b)) * 180 / PI;
  }
  if (!launchfiles::appendReport(vd.folder, r)) writeLog("launch report could not be written");
}

}  // namespace talvor
