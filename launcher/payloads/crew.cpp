// Crewed flights: the crew vessel rides on the payload point under a fixed
// fairing; an escape tower on top is dropped once the upper stage has burnt a
// little, or fires at an abort and pulls an escape capsule away.
#include <cstdio>
#include <cstring>

#include "core/Launcher.h"

namespace talvor {

namespace {

const char* const kTowerName = "TALVOR\\LES_1";
const char* const kTowerClass = "TALVOR\\LES";
const char* const kNoMesh = "talvor\\nomesh";
constexpr double kTowerPushSpeed = 10;  // m/s along the carrier's +z
constexpr double kWreckAltitude = 10;   // m; an aborted vehicle below this is destroyed

void copyText(char* out, size_t n, const char* text) { std::snprintf(out, n, "%s", text ? text : ""); }

VESSEL* vesselNamed(const char* name) {
  OBJHANDLE h = name ? vesselByName(name) : nullptr;
  return h ? oapiGetVesselInterface(h) : nullptr;
}

}  // namespace

// Reusing the point keeps a saved attachment, which names the point by index,
// valid when the scenario is resumed.
ATTACHMENTHANDLE Launcher::parentPoint(VESSEL* v, const VECTOR3& dir, const VECTOR3& rot, const char* id) {
  for (DWORD i = 0; i < v->AttachmentCount(true); ++i) {
    ATTACHMENTHANDLE a = v->GetAttachmentHandle(true, i);
    const char* aid = v->GetAttachmentId(a);
    if (aid && std::strcmp(aid, id) == 0) return a;
  }
  return v->CreateAttachment(true, _V(0, 0, 0), dir, rot, id, false);
}

VESSELSTATUS2 Launcher::towerStatus(const VESSEL& carrier, const VECTOR3& ofs) {
  VESSELSTATUS2 vs;
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  carrier.GetStatusEx(&vs);
  vs.status = 0;  // from the pad too, the tower flies off instead of standing beside it
  VECTOR3 dv;
  carrier.Local2Rel(ofs, vs.rpos);
  carrier.GlobalRot(_V(0, 0, kTowerPushSpeed), dv);
  vs.rvel += dv;
  return vs;
}

VESSEL* Launcher::crewVessel() const { return vesselNamed(vd.crew.vessel); }

void Launcher::crewPayloadConfig(const CrewSpec& c) {
  copyText(plMeshName, sizeof plMeshName, kNoMesh);
  plMeshOffset = _V(0, 0, 0);
  plName[0] = plModule[0] = '\0';
  plSpeed = _V(0, 0, 0);
  plMass = c.weight;
  plVisible = 1;
  thermalControl = false;
  copyText(adapterMeshName, sizeof adapterMeshName, c.adapter.name);
  adapterMeshOffset = c.adapter.pos.v();
  fairingType = c.fairingType;
  copyText(fairingCustomMesh, sizeof fairingCustomMesh, c.customFairing.name);
  fairingCustomOffset = c.customFairing.pos.v();
}

void Launcher::loadCrewMeshes() {
  const CrewSpec& c = vd.crew;
  // A tower of this vehicle is drawn, and its service module kept ready, only
  // while it is carried; one that rides on the crew vessel comes with it.
  if (c.tower.name) {
    if (lesOn != 1) return;
    hMeshLes = oapiLoadMeshGlobal(c.tower.name);
    const VECTOR3 ofs = c.tower.pos.v();
    mshLes = (int)AddMesh(hMeshLes, &ofs);
    writeLog("LES mesh loaded");
  }
  for (int i = 0; i < 2; ++i)
    if (c.serviceModule[i].name) hMeshServiceModule[i] = oapiLoadMeshGlobal(c.serviceModule[i].name);
}

bool Launcher::carryCrewVessel(const CrewSpec& c, ATTACHMENTHANDLE at) {
  const VECTOR3 dir = _V(0, 0, -1), rot = _V(0, -1, 0);
  if (VESSEL* v = vesselNamed(c.vessel)) {
    // A resumed scenario attaches it again itself.
    parentPoint(v, dir, rot, "talvor");
    return false;
  }
  VESSELSTATUS2 vs;
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  GetStatusEx(&vs);
  oapiCreateVesselEx(c.vessel, c.vesselClass, &vs);
  VESSEL* v = vesselNamed(c.vessel);
  if (!v) return false;
  AttachChild(v->GetHandle(), at, parentPoint(v, dir, rot, "talvor"));
  return true;
}

void Launcher::loadCrewVessel() {
  writeLog("load orlena started");
  if (carryCrewVessel(vd.crew, attPayload) && vd.hasQmsStage) hideQmsFairings();
  writeLog("Load Orlena Terminated");
}

void Launcher::dropFairing() {
  if (vd.hasQmsStage && hasOrlena)
    jettisonQmsFairing();
  else
    jettisonFairing();
}

void Launcher::crewFairingStep() {
  if (fairingOn != 1 || stage != 1) return;
  VESSEL* flying = vd.hasQmsStage ? crewVessel() : this;  // the QMS vessel flies M's upper stage
  if (!flying) return;
  const double fuel = flying->GetFuelMass();
  if (lesOn == 1) {
    if (fuel < vd.crew.towerFuel) jettisonLes(false);
  } else if (fuel < vd.crew.fairingFuel) {
    dropFairing();
  }
}

bool Launcher::abortKey() {
  // The Velastra's tower can pull it away during the first-stage flight only.
  const bool velastra = hasVelastra && stage == 0;
  if (!velastra && !(hasOrlena && lesOn == 1)) return false;
  if (abortState == 0) {
    std::strcpy(oapiDebugString(), "Abort? [SPACE] TO CONFIRM");
    abortState = 1;
  } else if (abortState == 1) {
    abortState = 2;
    if (velastra)
      fireVles();
    else
      jettisonLes(true);
  } else {
    return false;
  }
  return true;
}

void Launcher::jettisonLes(bool abort) {
  if (lesOn != 1) return;  // the tower leaves once
  const CrewSpec& c = vd.crew;
  // The tower rides on the launcher, or on M's QMS vessel, which then gives
  // the tower mesh (hMeshLes, mshLes) on itself.
  VESSEL* carrier = vd.hasQmsStage ? crewVessel() : this;
  if (!carrier) return;

  VECTOR3 ofs = _V(0, 0, 0);
  if (hMeshLes) carrier->GetMeshOffset(mshLes, ofs);
  VESSELSTATUS2 vs = towerStatus(*carrier, ofs);
  OBJHANDLE hTower = oapiCreateVesselEx(kTowerName, kTowerClass, &vs);
  if (hMeshLes) carrier->DelMesh(mshLes);
  hMeshLes = nullptr;

  if (abort) {
    jettisonFairing();
    OBJHANDLE hCap = c.capsule ? oapiCreateVesselEx(c.capsule, c.capsule, &vs) : nullptr;
    if (hCap && hTower) {
      VESSEL* cap = oapiGetVesselInterface(hCap);
      VESSEL* tower = oapiGetVesselInterface(hTower);
      ATTACHMENTHANDLE capPoint = parentPoint(cap, _V(0, 0, 1), _V(-1, 0, 0), "Orlena_cap");
      tower->AttachChild(hCap, tower->GetAttachmentHandle(false, 0), capPoint);
    }
    // The service module stands where the crew vessel was; in the upper stage
    // the frame origin has moved up with the separation.
    for (int i = 0; i < 2; ++i) {
      if (!hMeshServiceModule[i]) continue;
      VECTOR3 pos = c.serviceModule[i].pos.v();
      pos.z -= frameShift();
      mshServiceModule[i] = (int)AddMesh(hMeshServiceModule[i], &pos);
    }
    if (vd.hasQmsStage) showQmsInterstage();
    if (VESSEL* crew = crewVessel()) oapiDeleteVessel(crew->GetHandle());
    if (vd.hasQmsStage) hasOrlena = false;
    if (hCap) oapiSetFocusObject(hCap);
  }
  SetEmptyMass(GetEmptyMass() - c.towerMass);
  lesOn = 0;
}

void Launcher::abortHold() {
  if (abortState != 2) return;
  SetThrusterGroupLevel(THGROUP_MAIN, 0);
  if (boostersOn)
    for (THRUSTER_HANDLE th : thBoosters)
      if (th) SetThrusterLevel(th, 0);
  // A vehicle that comes down on its tail stands higher than that: coming to
  // rest on the ground anywhere but on its pad ends it too.
  const bool onPad = attPad && GetAttachmentStatus(attPad);
  if (GetAltitude() < kWreckAltitude || (GroundContact() && !onPad)) flightTermination();
}

}  // namespace talvor
