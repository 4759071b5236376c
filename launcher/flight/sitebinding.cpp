// Launch-site binding: a hand-written start scenario may ask the launcher to
// put up its own pad (and, for a crewed flight, the crew access tower) at one
// of the two sites, or a pad right where it stands, and hang itself on it.
// A saved scenario carries the pad, the tower and the attachment as ordinary
// host state, so nothing here runs again when it is resumed.
#include <cstring>

#include "core/Launcher.h"

namespace talvor {

namespace {

const char* const kTowerName = "CrosswayA";
const char* const kTowerClass = "TALVOR\\CrosswayA";
const char* const kTowerLookup = "CrossWayA";  // the name lookup ignores letter case
const char* const kNearPadMesh = "talvor\\nearpad-t";

void placeLanded(VESSELSTATUS2& vs, const SiteSpec& s) {
  vs.surf_lat = s.lat;
  vs.surf_lng = s.lng;
  vs.surf_hdg = s.hdg;
  vs.status = 1;
}

}  // namespace

void Launcher::bindLaunchSite() {
  if (launchSite < 1 || launchSite > 3) return;
  VESSELSTATUS2 vs;
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  GetStatusEx(&vs);
  const int site = launchSite - 1;  // 0, 1: the two sites; 2: in place
  if (site < 2) placeLanded(vs, vd.padSite[site]);

  oapiCreateVesselEx(vd.padName, vd.padClass, &vs);
  OBJHANDLE hPad = vesselByName(vd.padName);
  VESSEL* pad = hPad ? oapiGetVesselInterface(hPad) : nullptr;
  if (pad) pad->AttachChild(GetHandle(), pad->GetAttachmentHandle(false, 0), attPad);
  if (site == 2) return;

  if (site == 1 && pad) {
    MESHHANDLE hMesh = oapiLoadMeshGlobal(kNearPadMesh);
    writeLog("nearpad mesh loaded");
    const VECTOR3 ofs = vd.nearPadMesh.v();
    pad->AddMesh(hMesh, &ofs);
  }

  const bool towerWanted = vd.usesCrewTower && (vd.hasVelastraPayload ? hasVelastra : hasOrlena);
  if (!towerWanted) return;
  placeLanded(vs, vd.towerSite[site]);
  oapiCreateVesselEx(kTowerName, kTowerClass, &vs);
  if (OBJHANDLE hTower = vesselByName(kTowerLookup)) {
    // The tower reads the arm position during the call and keeps no reference.
    double armState = vd.towerArmState;
    VESSEL* tower = oapiGetVesselInterface(hTower);
    if (tower && tower->Version() >= 2) static_cast<VESSEL3*>(tower)->clbkGeneric(3, 0, &armState);
  }
}

}  // namespace talvor
