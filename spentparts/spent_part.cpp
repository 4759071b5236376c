// Class set-up, state and per-step work of every spent part.
#include "spent_part.h"

SpentPart::SpentPart(OBJHANDLE hVessel, int flightmodel, SpentPartId id)
    : VESSEL3(hVessel, flightmodel), row(spentPartRow(id)) {}

void SpentPart::setPhysicalParameters() {
  SetSize(row.size);
  SetEmptyMass(row.emptyMass);
  SetPMI(_V(1, 1, 1));
  SetCrossSections(row.crossSections);
  SetRotDrag(_V(0, 0, 0));
  SetTouchdownPoints(_V(0, 0, 1), _V(-1, 0, -1), _V(1, 0, -1));
  SetSurfaceFrictionCoeff(0.07, 0.3);
  SetCW(0.09, 0.09, 2, 1.4);
  EnableTransponder(true);
  InitNavRadios(4);
  SetCameraOffset(_V(0, 0, 0));
  SetVisibilityLimit(0, 0.002);
  SetAlbedoRGB(_V(1, 1, 1));
  SetGravityGradientDamping(0);
  SetWingAspect(0);
  SetWingEffectiveness(0);
  SetMaxWheelbrakeForce(200000);
  if (row.zeroMomentScales) {
    SetBankMomentScale(0);
    SetPitchMomentScale(0);
  }
}

void SpentPart::loadMesh() {
  // Custom fairing halves get their mesh from the launcher right after creation.
  if (!row.mesh) return;
  MESHHANDLE hMesh = oapiLoadMeshGlobal(row.mesh);
  UINT idx = AddMesh(hMesh);
  SetMeshVisibilityMode(idx, MESHVIS_EXTERNAL);
}

void SpentPart::clbkSetClassCaps(FILEHANDLE) {
  setPhysicalParameters();
  switch (row.thrustSet) {
    case ThrustSet::Booster: createBoosterSet(); break;
    case ThrustSet::RetroRing: createRetroRing(); break;
    case ThrustSet::FairingPush: createFairingPush(); break;
    case ThrustSet::None: break;
  }
  loadMesh();
}

void SpentPart::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void SpentPart::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  // No keys of our own: the tank contents come back through the default state,
  // so motors that burnt out before the save stay out.
  char* line;
  while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

void SpentPart::clbkPostStep(double, double, double) {
  switch (row.thrustSet) {
    case ThrustSet::Booster:
      SetThrusterLevel(thResidual, 1);
      SetThrusterLevel(thSepFwd, 1);
      SetThrusterLevel(thSepAft, 1);
      SetThrusterLevel(thKick, 1);
      break;
    case ThrustSet::RetroRing: SetThrusterGroupLevel(THGROUP_MAIN, 1); break;
    case ThrustSet::FairingPush: SetThrusterLevel(thPush, 1); break;
    case ThrustSet::None: break;
  }
  if (GetAltitude() < deleteAltitude) oapiDeleteVessel(GetHandle());
}
