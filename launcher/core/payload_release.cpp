// Payload release: each payload leaves as a vessel of the class its file names,
// from its place on the vehicle axis, and its meshes and mass leave the launcher.
#include <cstdio>
#include <cstring>

#include "core/Launcher.h"

namespace talvor {

namespace {

constexpr double kDispenserPushSpeed = 1;  // m/s along +z
constexpr double kReleaseCameraScale = 12;

void logIndex(const char* fmt, int index) {
  char line[64];
  std::snprintf(line, sizeof line, fmt, index);
  writeLog(line);
}

// A payload without a name or class has nothing to become: the host is not
// asked to create it, and the log says so.
OBJHANDLE releaseVessel(Launcher& lv, const char* name, const char* cls, const VECTOR3& pos, const VECTOR3& vel) {
  if (!name[0] || !cls[0]) {
    char line[600];
    std::snprintf(line, sizeof line, "payload \"%s\" of class \"%s\" not released: the payload file gives no %s", name,
                  cls, name[0] ? "MODULE" : "NAME");
    writeLog(line);
    return nullptr;
  }
  return lv.releasePart(name, cls, pos, vel);
}

void focusOn(OBJHANDLE h) {
  if (!h) return;
  oapiSetFocusObject(h);
  oapiCameraScaleDist(kReleaseCameraScale);
}

// The two-stage vehicles carry one payload: it leaves with the last press of
// [J], and the bare upper stage stays behind.
void releaseSinglePayload(Launcher& lv) {
  const VariantDesc& vd = lv.vd;
  VECTOR3 pos = _V(0, 0, lv.plMeshOffset.z - vd.firstStage.shift);
  // Where the stage's frame shift differs from the separation's, the mesh
  // itself knows where the payload is.
  if (vd.legacy.payloadReleaseAtMesh && lv.hMeshPayload) lv.GetMeshOffset(lv.mshPayload, pos);
  focusOn(releaseVessel(lv, lv.plName, lv.plModule, pos, lv.plSpeed));
  lv.stage = 2;
  if (lv.hMeshPayload) {
    lv.DelMesh(lv.mshPayload);
    lv.hMeshPayload = nullptr;
  }
  MassTerms bare;
  bare.base = vd.upperStageDryMass;
  bare.perQmsType = vd.stage2.emptyMass.perQmsType;
  bare.withPayload = false;
  lv.SetEmptyMass(lv.massOf(bare));
}

}  // namespace

void Launcher::releasePayload() {
  // Nothing leaves through a closed fairing, whatever state a scenario gave.
  if (fairingOn == 1) {
    if (vd.legacy.fairingFirstWarning) std::strcpy(oapiDebugString(), "YOU HAVE TO JETTISON FAIRING FIRST, PLEASE PRESS [F]");
    return;
  }
  if (!vd.hasDispenser) {
    releaseSinglePayload(*this);
    return;
  }
  // Offsets are in the stacked-vehicle frame; the third stage flies two shifts higher.
  const double shift = vd.firstStage.shift + vd.secondStage.shift;
  if (plNum == 0) {
    releaseVessel(*this, plName, plModule, _V(0, 0, plMeshOffset.z - shift), plSpeed);
    plNum = 1;
  } else if (plNum == 1 && hasDpcs) {
    releaseVessel(*this, "DPCS", dpcsModule, _V(0, 0, dpcsMeshOffset.z - shift), _V(0, 0, kDispenserPushSpeed));
    plNum = 2;
  } else if (plNum == 2 && hasSecondary) {
    focusOn(releaseVessel(*this, secName, secModule, _V(0, 0, secMeshOffset.z - shift), secSpeed));
    stage = 3;
    plNum = 3;
  }
}

void Launcher::removePayloadMeshes() {
  if (!vd.hasDispenser) return;  // the single payload's release removes its own mesh
  // A mesh index is only deleted while its handle says the mesh is there: a
  // freed index may stand for another mesh later.
  auto drop = [this](MESHHANDLE& h, int idx, const char* fmt) {
    if (fmt) logIndex(fmt, idx);
    if (!h) return;
    DelMesh(idx);
    h = nullptr;
  };
  const double dry = vd.upperStageDryMass;
  if (plNum == 1) {
    drop(hMeshPayload, mshPayload, "deleting pl mesh %i");
    SetEmptyMass(dry + secMass + dpcsMass);
  } else if (plNum == 2 && hasDpcs) {
    drop(hMeshPayload, mshPayload, nullptr);
    drop(hMeshDpcs, mshDpcs, "deleting dpcs mesh %i");
    SetEmptyMass(dry + secMass);
  } else if (plNum == 3 && hasSecondary) {
    drop(hMeshPayload, mshPayload, nullptr);
    drop(hMeshDpcs, mshDpcs, nullptr);
    drop(hMeshSecondary, mshSecondary, "deleting pl2 mesh %i");
    SetEmptyMass(dry);
  }
}

}  // namespace talvor
