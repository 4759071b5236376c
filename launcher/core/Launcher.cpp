// Construction, destruction and the small shared computations of the launcher.
#include "core/Launcher.h"

namespace talvor {

Launcher::Launcher(OBJHANDLE hVessel, int flightmodel, const VariantDesc& variant)
    : VESSEL3(hVessel, flightmodel), vd(variant) {}

Launcher::~Launcher() {
  if (vd.legacy.verboseModuleLog) writeLog("Destroying class");
  // The light emitters, meshes, thrusters and streams belong to the host's vessel.
}

Launcher::ModuleStreams& Launcher::streams() {
  // Function-local static: one record, created on the first call, is shared by every launcher of
  // the module.
  static ModuleStreams s;
  return s;
}

HINSTANCE& Launcher::moduleInstance() {
  static HINSTANCE h = nullptr;
  return h;
}

int Launcher::clbkGeneric(int, int, void*) { return 0; }

double Launcher::payloadMass() const { return plMass + secMass + dpcsMass; }

double Launcher::massOf(const MassTerms& t) const {
  double m = t.base;
  if (t.withFairing) m += fairingOn * (vd.fairingMass + fairingExtraMass);
  // The flags act as multipliers: with lesOn 1 and qmsType 2, this adds perLes plus twice
  // perQmsType.
  m += t.perLes * lesOn + t.perQmsType * qmsType + (interstageOn ? t.perInterstage : 0);
  if (t.withPayload) m += payloadMass();
  return m;
}

double Launcher::frameShift() const {
  double z = 0;
  // Stage 0 gives 0 and stage 1 the first-stage shift; from stage 2 on, the second-stage shift is
  // added as well, but only when there is a third stage.
  if (stage >= 1) z += vd.firstStage.shift;
  if (stage >= 2 && vd.hasThirdStage) z += vd.secondStage.shift;
  return z;
}

double Launcher::remainingBurnTime() const { return burnTimeOf(GetFuelMass()); }

double Launcher::burnTimeOf(double fuel) const {
  // Stages 2 and 3 share entry 2. For example, 1000 kg of fuel at a ratio of 0.3 s/kg gives 300 s.
  const int i = stage < 2 ? stage : 2;
  return fuel * vd.burnIspOverThrust[i];
}

}  // namespace talvor
