// The QMS spacecraft on top of the stack. Uncrewed, it is a mesh of this
// vehicle, its mass part of ours, on an optional interstage that is dropped
// once clear of the spent first stage. Crewed, it is a vessel of its own on the
// payload point, its tank held empty until the hand-over; the crew fairing, the
// interstage and the escape tower then ride on it as meshes.
#include "core/Launcher.h"

namespace talvor {

namespace {

constexpr double kSide[2] = {1, -1};  // half 1 at +x, half 2 mirrored

VECTOR3 mirrored(const V3& p, int half) { return _V(kSide[half] * p.x, p.y, p.z); }

}  // namespace

void Launcher::loadQmsMeshes() {
  const QmsSpec& q = vd.qms;
  const int type = qmsType == 1 ? 1 : 0;
  const VECTOR3 ofs = q.spacecraft[type].pos.v();
  mshQms = (int)AddMesh(oapiLoadMeshGlobal(q.spacecraft[type].name), &ofs);
  // A crewed flight carries the spacecraft as its own vessel instead.
  if (hasOrlena) SetMeshVisibilityMode(mshQms, MESHVIS_NEVER);
  writeLog(q.spacecraftLog[type]);
  if (!interstageOn) return;
  const VECTOR3 iofs = q.interstage.pos.v();
  mshInterstage = (int)AddMesh(oapiLoadMeshGlobal(q.interstage.name), &iofs);
  if (hasOrlena) SetMeshVisibilityMode(mshInterstage, MESHVIS_NEVER);
  writeLog("interstage mesh loaded");
}

void Launcher::payloadPointHold() {
  if (!hasOrlena) return;
  OBJHANDLE h = attPayload ? GetAttachmentStatus(attPayload) : nullptr;
  VESSEL* qms = h ? oapiGetVesselInterface(h) : nullptr;
  if (!qms) return;
  // Its own engines must not fire while it rides on this vehicle.
  if (PROPELLANT_HANDLE ph = qms->GetPropellantHandleByIndex(0)) qms->SetPropellantMass(ph, 0);
  if (!qmsMeshesAdded) {
    hangMeshesOnQms(qms);
    qmsMeshesAdded = true;
  }
}

void Launcher::hangMeshesOnQms(VESSEL* qms) {
  const QmsSpec& q = vd.qms;
  if (fairingOn == 1) {
    const char* const names[2] = {fairingCustomMesh1, fairingCustomMesh2};
    for (int i = 0; i < 2; ++i) {
      const VECTOR3 ofs = mirrored(q.fairingOnVessel, i);
      mshQmsFairing[i] = (int)qms->AddMesh(oapiLoadMeshGlobal(names[i]), &ofs);
    }
  }
  if (interstageOn) {
    const VECTOR3 ofs = q.interstageOnVessel.v();
    mshQmsInterstage = (int)qms->AddMesh(oapiLoadMeshGlobal(q.interstage.name), &ofs);
  }
  if (lesOn == 1) {
    const VECTOR3 ofs = q.towerOnVessel.pos.v();
    hMeshLes = oapiLoadMeshGlobal(q.towerOnVessel.name);
    mshLes = (int)qms->AddMesh(hMeshLes, &ofs);
    qms->SetMeshVisibilityMode(mshLes, q.towerVisibility);
  }
}

void Launcher::hideQmsFairings() {
  VESSEL* qms = crewVessel();
  if (!qms) return;
  writeLog("hiding default QMS fairings");
  for (int idx : vd.qms.vesselFairing) qms->SetMeshVisibilityMode(idx, MESHVIS_NEVER);
}

void Launcher::jettisonQmsFairing() {
  VESSEL* qms = crewVessel();
  if (!qms || fairingOn != 1) return;
  const FairingShape s = customFairingShape();
  VECTOR3 pos[2] = {mirrored(vd.qms.fairingOnVessel, 0), mirrored(vd.qms.fairingOnVessel, 1)};
  // Only halves hung in this session are ours to delete; a resumed flight
  // that is no longer attached has none, and the halves leave from where
  // they would hang.
  if (qmsMeshesAdded) {
    for (int i = 0; i < 2; ++i) qms->GetMeshOffset(mshQmsFairing[i], pos[i]);
    for (int idx : mshQmsFairing) qms->DelMesh(idx);
  }
  for (int i = 0; i < 2; ++i) {
    OBJHANDLE h = releaseFrom(*qms, s.releaseName[i], s.releaseClass[i], pos[i],
                              _V(kSide[i] * vd.customFairingSideSpeed, 0, 0));
    VESSEL* half = h ? oapiGetVesselInterface(h) : nullptr;
    const char* mesh = s.releaseMesh[i];
    if (half && mesh && mesh[0]) half->AddMesh(oapiLoadMeshGlobal(mesh));
  }
  fairingOn = 0;
}

void Launcher::interstageJettisonCheck() {
  if (!interstageOn) return;
  const QmsSpec& q = vd.qms;
  OBJHANDLE spent = vesselByName(vd.firstStage.name);
  // Crewed, the interstage rides on the QMS vessel, which flies on after the
  // hand-over while this object stays behind with the spent stage: the
  // distance and rotation are the QMS vessel's.
  VESSEL* carrier = hasOrlena ? crewVessel() : this;
  if (!spent || !carrier) return;
  VECTOR3 d, w;
  carrier->GetRelativePos(spent, d);
  carrier->GetAngularVel(w);
  if (length(d) <= q.interstageMinDistance || length(w) >= q.interstageMaxRate) return;

  SetEmptyMass(GetEmptyMass() - vd.stage2.emptyMass.perInterstage);
  interstageOn = false;
  VECTOR3 pos = q.interstageOnVessel.v();  // on a QMS vessel resumed without our meshes
  if (!hasOrlena) {
    GetMeshOffset(mshInterstage, pos);
    DelMesh(mshInterstage);
  } else if (qmsMeshesAdded) {
    carrier->GetMeshOffset(mshQmsInterstage, pos);
    carrier->DelMesh(mshQmsInterstage);
  }
  const ReleaseSpec& r = q.interstageRelease;
  releaseFrom(*carrier, r.name, r.cls, pos, r.vel.v());
}

void Launcher::showQmsInterstage() {
  if (interstageOn) SetMeshVisibilityMode(mshInterstage, MESHVIS_EXTERNAL);
}

}  // namespace talvor
