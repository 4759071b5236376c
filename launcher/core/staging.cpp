// Staging: spent parts leave the launcher as vessels of their own classes, the
// launcher reconfigures as the next stage and lights it.
#include "core/Launcher.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace talvor {

namespace {
constexpr double kSeparationDelay = 2.0;   // s from a dry tank to the drop
constexpr double kBurnOutCue = 1.0;        // s the burn-out cue is requested
constexpr double kTimeEps = 1e-9;          // s; summed step lengths must not miss a deadline
constexpr double kUllageSpent = 0.3;       // kg of ullage propellant left when the stage may light
constexpr double kStage2MinFuel = 608;     // kg the second stage needs to be lit automatically
constexpr double kStage3LightMaxDist = 20; // m
constexpr double kBoosterDropMass = 10;    // kg left in the booster tank
constexpr double kBoosterBoltsTime = 2;    // s of booster burn left when their bolts flash
constexpr double kBoosterLightLevel = 0.8; // main level above which the boosters burn
}  // namespace

OBJHANDLE Launcher::releasePart(const char* name, const char* cls, const VECTOR3& pos, const VECTOR3& vel) {
  return releaseFrom(*this, name, cls, pos, vel);
}

OBJHANDLE Launcher::releaseFrom(const VESSEL& carrier, const char* name, const char* cls, const VECTOR3& pos,
                                const VECTOR3& vel) {
  VESSELSTATUS2 vs;
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  carrier.GetStatusEx(&vs);
  carrier.Local2Rel(pos, vs.rpos);
  VECTOR3 dv;
  carrier.GlobalRot(vel, dv);
  vs.rvel += dv;
  return oapiCreateVesselEx(name, cls, &vs);
}

void Launcher::forgetStackStreams() {
  for (auto& ps : psContrailA) ps = nullptr;
  for (auto& ps : psContrailB) ps = nullptr;
  for (auto& ps : psStage1Initial) ps = nullptr;
  initialStreamsPresent = false;
}

void Launcher::separationSequencer(double dt) {
  const bool dropsUpper = stage == 1 && vd.hasThirdStage;
  if (stage != 0 && !dropsUpper) return;
  if (sepTimer >= 0 && sepTimer < kBurnOutCue - kTimeEps) playCue(3);
  if (stage == 0 && !lowRes && thBolts) SetThrusterLevel(thBolts, 1);
  // The timer counts from the frame that first found the tank dry, so the drop
  // comes 2 s of simulation time later whatever the step length; a step that
  // crosses the mark drops the stage at its end.
  if (sepTimer < kSeparationDelay - kTimeEps) {
    sepTimer += dt;
    return;
  }
  if (stage == 0) {
    if (thBolts) SetThrusterLevel(thBolts, 0);
    jettisonStage1();
    if (!(vd.hasQmsStage && hasOrlena && handOverToQms())) setStage2(true, 1);
    SetEmptyMass(massOf(vd.stage2.emptyMass));
  } else {
    jettisonStage2();
    setStage3();
    SetEmptyMass(massOf(vd.stage3.emptyMass));
  }
  sepTimer = 0;
}

void Launcher::jettisonStage1() {
  playCue(4);
  // Boosters still on the stack (never lit) go with it rather than riding
  // along as dead mass on engines that no longer exist.
  if (boostersOn) dropBoosters();
  const ReleaseSpec& r = vd.firstStage;
  releasePart(r.name, r.cls, r.pos.v(), r.vel.v());
  stage = 1;
  sepTimer = 0;
  forgetStackStreams();
}

void Launcher::jettisonStage2() {
  if (fairingOn == 1) jettisonFairing();
  const ReleaseSpec& r = vd.secondStage;
  releasePart(r.name, r.cls, r.pos.v(), r.vel.v());
  stage = 2;
  sepTimer = 0;
}

void Launcher::stage2IgnitionCheck() {
  if (stage2Ignited || resumedInFlight || !phUllage) return;
  if (GetPropellantMass(phUllage) > kUllageSpent) return;
  if (GetFuelMass() < kStage2MinFuel) return;
  SetThrusterGroupLevel(THGROUP_MAIN, 1);
  stage2Ignited = true;
}

void Launcher::stage3IgnitionCheck() {
  if (!vd.hasThirdStage || !vd.secondStage.name) return;
  OBJHANDLE h = objectByName(vd.secondStage.name);
  if (!h || !oapiIsVessel(h)) return;
  VECTOR3 rel;
  GetRelativePos(h, rel);
  const double dist = length(rel);
  if (dist >= vd.stage3LightMinDist && dist < kStage3LightMaxDist) SetThrusterGroupLevel(THGROUP_MAIN, 1);
}

void Launcher::boosterStep() {
  if (!boostersOn || !phBoosters) return;
  const BoosterSpec& b = vd.boosters;
  if (GetThrusterGroupLevel(THGROUP_MAIN) > kBoosterLightLevel)
    for (THRUSTER_HANDLE th : thBoosters)
      if (th) SetThrusterLevel(th, 1);
  const double tank = GetPropellantMass(phBoosters);
  if (tank * b.isp / (2 * b.thrust) < kBoosterBoltsTime && thBolts2) SetThrusterLevel(thBolts2, 1);
  if (tank >= kBoosterDropMass) return;
  dropBoosters();
  if (thBolts2) SetThrusterLevel(thBolts2, 0);
  if (devMeshStage1 && texBurnt) oapiSetTexture(devMeshStage1, vd.burntTextureIndex, texBurnt);
  SetThrusterGroupLevel(THGROUP_MAIN, 1);
  playCue(5);
}

void Launcher::dropBoosters() {
  const BoosterSpec& b = vd.boosters;
  for (auto& th : thBoosters)
    if (th) DelThruster(th);
  for (auto& ps : psBoosterInitial) ps = nullptr;
  if (vd.contrailOnBoosters) {  // the contrail sets rode the booster engines
    for (auto& ps : psContrailA) ps = nullptr;
    for (auto& ps : psContrailB) ps = nullptr;
    initialStreamsPresent = false;
  }
  DelPropellantResource(phBoosters);
  phBoosters = nullptr;
  SetEmptyMass(GetEmptyMass() - b.dryMass);
  boostersOn = false;
  boostersSpent = true;
  if (vd.boosterDropLog) writeLog(vd.boosterDropLog);

  // release[0] is the booster on the +x side (mesh 2), release[1] its mirror.
  VECTOR3 pos[2] = {b.release[0].pos.v(), b.release[1].pos.v()};
  if (vd.legacy.boosterReleaseAtMeshOffset) {
    GetMeshOffset(mshBoosters[1], pos[0]);
    pos[1] = _V(-pos[0].x, pos[0].y, pos[0].z);
  }
  DelMesh(mshBoosters[0]);
  DelMesh(mshBoosters[1]);
  for (int i = 0; i < 2; ++i) releasePart(b.release[i].name, b.release[i].cls, pos[i], b.release[i].vel.v());
}

void Launcher::setupBoosters() {
  const BoosterSpec& b = vd.boosters;
  ModuleStreams& ms = streams();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s", b.plumeTexA ? b.plumeTexA : "");
  SURFHANDLE texA = oapiRegisterExhaustTexture(buf);
  std::snprintf(buf, sizeof buf, "%s", b.plumeTexB ? b.plumeTexB : "");
  SURFHANDLE texB = oapiRegisterExhaustTexture(buf);
  std::snprintf(buf, sizeof buf, "%s", b.flameTexture ? b.flameTexture : "");
  SURFHANDLE flameTex = oapiRegisterExhaustTexture(buf);
  if (!ms.boosterTextures) {
    ms.rec.boosterPlumeA.tex = texA;
    ms.rec.boosterPlumeB.tex = texB;
    ms.boosterTextures = true;
  }

  phBoosters = CreatePropellantResource(b.tank);
  for (int i = 0; i < 2; ++i) {
    const VECTOR3 ofs = b.mesh[i].pos.v();
    mshBoosters[i] = AddMesh(oapiLoadMeshGlobal(b.mesh[i].name), &ofs);
    writeLog(i == 0 ? "booster1 mesh loaded" : "booster2 mesh loaded");
  }
  for (int i = 0; i < 2; ++i) {
    thBoosters[i] = CreateThruster(b.enginePos.v(), _V(0, 0, 1), b.thrust, phBoosters, b.isp, 0, 101400);
    AddExhaust(thBoosters[i], b.flameLength, b.flameWidth, b.flamePos[i].v(), _V(0, 0, -1), flameTex);
    psBoosterInitial[2 * i] = AddExhaustStream(thBoosters[i], b.flamePos[i].v(), &ms.rec.boosterPlumeA);
    psBoosterInitial[2 * i + 1] = AddExhaustStream(thBoosters[i], b.flamePos[i].v(), &ms.rec.boosterPlumeB);
  }
  SetEmptyMass(massOf(b.setupMass) + b.dryMass);
}

bool Launcher::handOverToQms() {
  OBJHANDLE h = attPayload ? GetAttachmentStatus(attPayload) : nullptr;
  VESSEL* qms = h ? oapiGetVesselInterface(h) : nullptr;
  if (!qms) return false;
  PROPELLANT_HANDLE ph = qms->GetPropellantHandleByIndex(0);
  if (ph) qms->SetPropellantMass(ph, qms->GetPropellantMaxMass(ph));
  // It flies the upper-stage burn: under the autopilot its engines light now,
  // as a second stage of ours would after its ullage motors.
  if (autopilot == 1) qms->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  if (stageMeshesLoaded) DelMesh(mshStage1);
  DetachChild(attPayload, 2);
  ClearThrusterDefinitions();
  forgetThrusters();
  DelPropellantResource(phStage1);
  phStage1 = nullptr;
  oapiSetFocusObject(h);
  return true;
}

bool Launcher::manualJettison() {
  if (stage == 0) {
    if (boostersOn) {
      dropBoosters();
      if (vd.legacy.boosterDropClearsAlarm) mainFailAlarm = false;
      return true;
    }
    jettisonStage1();
    if (!(vd.hasQmsStage && hasOrlena && handOverToQms())) setStage2(true, 1);
    mainFailAlarm = false;
    return true;
  }
  if (stage == 1) {
    if (fairingOn == 1) {
      if (vd.legacy.fairingFirstWarning)
        std::strcpy(oapiDebugString(), "YOU HAVE TO JETTISON FAIRING FIRST, PLEASE PRESS [F]");
      return false;
    }
    ATTACHMENTHANDLE points[2] = {attPayload, attVelastra};
    for (ATTACHMENTHANDLE at : points) {
      OBJHANDLE child = at ? GetAttachmentStatus(at) : nullptr;
      if (!child) continue;
      oapiSetFocusObject(child);
      DetachChild(at, 1);
      stage = 2;
      return true;
    }
    if (vd.hasThirdStage) {
      jettisonStage2();
      setStage3();
    } else {
      releasePayload();
    }
    return true;
  }
  if (stage == 2 && vd.hasThirdStage) {
    releasePayload();
    removePayloadMeshes();
    return true;
  }
  return false;
}

void Launcher::restoreStage() {
  // The saved position and velocity are already those of the flying stage;
  // the centre-of-gravity shifts of the rebuilt stages would move the vehicle
  // along its axis at every reload, so its state is put back afterwards.
  VESSELSTATUS2 saved = {};
  saved.version = 2;
  GetStatusEx(&saved);
  saved.flag = 0;  // position, velocity and attitude only; the tanks stay as loaded
  if (stage >= 1) {
    setStage2(false, 0);
    resumedInFlight = stage < 3;
  }
  if (stage >= 2 && vd.hasThirdStage) {
    setStage3();
    writeLog("setstage3");
    if (stage == 3) writeLog("setnopl");
    removePayloadMeshes();
  } else if (stage >= 1) {
    writeLog("setstage2");
  }
  // The rebuilt engines start dark, and with resumedInFlight nothing would light
  // them again: a flight saved under the autopilot in mid-burn would coast
  // after a reload. The autopilot burns every upper stage to cut-off, so its
  // engines go back to full throttle (the acceleration limit takes over). A
  // vehicle that has handed the flight over to its spacecraft stays dark: the
  // spacecraft flies the upper stage. A stage saved while the limit had
  // throttled it back goes on at that level.
  if (stage >= 1 && autopilot == 1 && !handedOver() && GetFuelMass() >= kStage2MinFuel) {
    SetThrusterGroupLevel(THGROUP_MAIN, resume.mainLevel > 0 ? resume.mainLevel : 1);
    stage2Ignited = true;
  }
  // The fairing meshes come with the scenario's mesh loading; a launcher made
  // without scenario lines has none to delete.
  if (fairingOn == 0 && stageMeshesLoaded) {
    DelMesh(mshFairing[0]);
    DelMesh(mshFairing[1]);
  }
  if (stage >= 1) DefSetStateEx(&saved);
}

}  // namespace talvor
