// The guidance's frame: target and current orbital energy, the ascent and
// insertion guidance, and the engine cut-off once the orbit has the target's
// energy, which ends the autopilot and writes the launch report.
#include "core/Launcher.h"
#include "flight/motion.h"

namespace talvor {

// The vessel whose orbit decides the cut-off: the launcher, or on a crewed
// QMS flight the spacecraft (none while it does not exist).
static VESSEL* cutoffVessel(Launcher& l) {
  if (!(l.vd.hasQmsStage && l.hasOrlena)) return &l;
  OBJHANDLE h = vesselByName("QMS5");
  return h ? oapiGetVesselInterface(h) : nullptr;
}

void Launcher::guidanceStep(double simdt) {
  tgtEnergy = peg::targetEnergy(tgtApogee, tgtPerigee, earthRadius, mu);
  VESSEL* v = cutoffVessel(*this);
  if (v) orbitEnergy = orbitEnergyOf(*v, mu);
  ascentGuidance(simdt);
  if (v && !cutoffCheck() && guidanceMode == 1 && unified.started) lastFrameThrottle(simdt);
}

bool Launcher::cutoffCheck() {
  VESSEL* v = cutoffVessel(*this);
  if (!v || (orbitEnergy < tgtEnergy && !unified.cutoffDue)) return false;
  const THGROUP_TYPE groups[5] = {THGROUP_MAIN, THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWLEFT,
                                  THGROUP_ATT_YAWRIGHT};
  for (THGROUP_TYPE g : groups) v->SetThrusterGroupLevel(g, 0);
  engineOut = false;
  v->ActivateNavmode(NAVMODE_KILLROT);
  autopilot = 100;
  oapiDebugString()[0] = '\0';
  writeLaunchReport(*v);
  return true;
}

}  // namespace talvor
