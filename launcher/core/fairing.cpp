// The fairing: two half meshes and their mass while carried; at jettison each
// half leaves sideways as a vessel of a fairing-half class.
#include "core/Launcher.h"

namespace talvor {

namespace {

constexpr double kAutoJettisonAltitude = 125000;  // m, above the dense atmosphere

bool isCustom(const Launcher& lv) { return lv.fairingType == 2; }

FairingShape shapeOf(const Launcher& lv) {
  if (isCustom(lv)) return lv.customFairingShape();
  return lv.vd.fairing[lv.fairingType == 1 ? 1 : 0];
}

}  // namespace

// The custom halves: the file's meshes, half 2 mirrored across the y-z plane.
FairingShape Launcher::customFairingShape() const {
  FairingShape s;
  const VECTOR3& o = fairingCustomOffset;
  s.half[0] = {fairingCustomMesh1, {o.x, o.y, o.z}};
  s.half[1] = {fairingCustomMesh2, {-o.x, o.y, o.z}};
  s.releaseName[0] = "Tfairingcustom_1";
  s.releaseName[1] = "Tfairingcustom_2";
  s.releaseClass[0] = "TALVOR\\Tfairing3custom_1";
  s.releaseClass[1] = "TALVOR\\Tfairing3custom_2";
  s.releaseMesh[0] = fairingCustomMesh1;
  s.releaseMesh[1] = fairingCustomMesh2;
  s.releasePos = {o.x, o.y, o.z};
  return s;
}

void Launcher::createFairingMeshes() {
  static const char* const kLog[3][2] = {{"regular fairing1 mesh loaded", "regular fairing2 mesh loaded"},
                                         {"short fairing1 mesh loaded", "short fairing2 mesh loaded"},
                                         {"custom fairing1 mesh loaded", "custom fairing2 mesh loaded"}};
  const int type = isCustom(*this) ? 2 : fairingType == 1 ? 1 : 0;
  const FairingShape s = shapeOf(*this);
  fairingExtraMass = s.extraMass;
  for (int i = 0; i < 2; ++i) {
    const VECTOR3 ofs = s.half[i].pos.v();
    // A custom fairing without mesh names keeps empty records, so the indices
    // stay the fairing's own when the halves are deleted.
    mshFairing[i] = (int)AddMesh(oapiLoadMeshGlobal(s.half[i].name), &ofs);
    // A crewed QMS flight shows the halves it hangs on the QMS vessel instead.
    if (vd.hasQmsStage && hasOrlena) SetMeshVisibilityMode(mshFairing[i], MESHVIS_NEVER);
    writeLog(kLog[type][i]);
  }
}

void Launcher::jettisonFairing() {
  if (fairingOn != 1) return;  // the halves leave once
  if (plVisible == 0) {
    if (hMeshPayload) SetMeshVisibilityMode(mshPayload, MESHVIS_EXTERNAL);
    if (hasAdapter && hMeshAdapter) SetMeshVisibilityMode(mshAdapter, MESHVIS_EXTERNAL);
  }
  const FairingShape s = shapeOf(*this);
  VECTOR3 p;
  if (vd.legacy.fairingReleaseAtMesh) {
    GetMeshOffset(mshFairing[0], p);  // already in the flying stage's frame
  } else {
    p = s.releasePos.v();
    p.z -= frameShift();
  }
  DelMesh(mshFairing[0]);
  DelMesh(mshFairing[1]);
  SetEmptyMass(GetEmptyMass() - (vd.fairingMass + fairingExtraMass));

  const double speed = isCustom(*this) ? vd.customFairingSideSpeed : vd.fairingSideSpeed;
  for (int i = 0; i < 2; ++i) {
    const double side = i == 0 ? 1 : -1;
    OBJHANDLE h = releasePart(s.releaseName[i], s.releaseClass[i], _V(side * p.x, p.y, p.z), _V(side * speed, 0, 0));
    // Only the half just made gets the mesh: a vessel that already had the
    // name is someone else's.
    VESSEL* half = h ? oapiGetVesselInterface(h) : nullptr;
    const char* mesh = s.releaseMesh[i];
    if (half && mesh && mesh[0]) half->AddMesh(oapiLoadMeshGlobal(mesh));
  }
  fairingOn = 0;
}

void Launcher::fairingJettisonCheck() {
  if (fairingOn != 1) return;
  // A capsule with an escape tower drops tower and fairing by the flying
  // stage's propellant instead.
  if (vd.hasEscapeTower && hasOrlena)
    crewFairingStep();
  else if (GetAltitude() > kAutoJettisonAltitude)
    jettisonFairing();
}

}  // namespace talvor
