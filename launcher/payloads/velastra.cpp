// The Velastra: a crewed spacecraft carried on a point of its own under its own
// fairing, with its own escape tower (the VLES) drawn as the adapter mesh. In
// the first-stage flight the tower can fire and pull the Velastra away.
#include "core/Launcher.h"

namespace talvor {

namespace {

const char* const kVlesName = "VLES";
const char* const kVlesClass = "TALVOR\\VLES";

}  // namespace

void Launcher::loadVelastra() {
  writeLog("load velastra started");
  carryCrewVessel(vd.velastra, attVelastra);
  writeLog("load velastra terminated");
}

void Launcher::fireVles() {
  // The tower leaves from its mesh; a flight that carries the capsule's
  // configuration instead has no such mesh, and the tower leaves from where it
  // would ride on the stack (it fires only in the first-stage flight).
  VECTOR3 ofs = vd.velastra.adapter.pos.v();
  if (hMeshAdapter) GetMeshOffset(mshAdapter, ofs);
  const VESSELSTATUS2 vs = towerStatus(*this, ofs);
  OBJHANDLE hTower = oapiCreateVesselEx(kVlesName, kVlesClass, &vs);
  if (hMeshAdapter) {
    DelMesh(mshAdapter);
    hMeshAdapter = nullptr;
    hasAdapter = false;
  }
  jettisonFairing();

  OBJHANDLE hVelastra = attVelastra ? GetAttachmentStatus(attVelastra) : nullptr;
  if (!hVelastra) return;
  DetachChild(attVelastra, 0);
  if (hTower) {
    VESSEL* velastra = oapiGetVesselInterface(hVelastra);
    VESSEL* tower = oapiGetVesselInterface(hTower);
    ATTACHMENTHANDLE point = parentPoint(velastra, _V(0, 0, 1), _V(-1, 0, 0), "velastras");
    tower->AttachChild(hVelastra, tower->GetAttachmentHandle(false, 0), point);
  }
  oapiSetFocusObject(hVelastra);
}

}  // namespace talvor
