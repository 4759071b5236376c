// The second- and third-stage configurations that replace the stack's tanks,
// engines and groups when the stage below is gone.
#include "core/Launcher.h"

#include <cstdio>

namespace talvor {

namespace {
SURFHANDLE flameTexture(const char* name) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s", name ? name : "");
  return name ? oapiRegisterExhaustTexture(buf) : nullptr;
}
}  // namespace

// One stage's engines on their tank, as the main group, with their flames.
static void createEngines(Launcher& v, const StageConfig& sc, PROPELLANT_HANDLE ph, THRUSTER_HANDLE* out) {
  for (int i = 0; i < sc.nEngines; ++i)
    out[i] = v.CreateThruster(sc.enginePos[i].v(), _V(0, 0, 1), sc.engineThrust, ph, sc.engineIsp, 0, 101400);
  v.DelThrusterGroup(THGROUP_MAIN, false);
  v.CreateThrusterGroup(out, sc.nEngines, THGROUP_MAIN);
  SURFHANDLE tex = flameTexture(sc.flameTexture);
  for (int i = 0; i < sc.nFlames; ++i) {
    const FlameSpec& f = sc.flames[i];
    v.AddExhaust(out[f.thruster], f.length, f.width, f.pos.v(), f.dir.v(), tex);
  }
}

// Every thruster, flame and stream is gone with the thruster definitions;
// forget their handles so nothing drives a stale thruster.
void Launcher::forgetThrusters() {
  for (auto& th : thStage1) th = nullptr;
  for (auto& th : thMain2) th = nullptr;
  for (auto& th : thRcs) th = nullptr;
  for (auto& th : thPadFlame) th = nullptr;
  for (auto& th : thBoosters) th = nullptr;
  for (auto& th : thRollJet) th = nullptr;
  for (auto& ps : psBoosterInitial) ps = nullptr;
  thMain3 = thUllage = thVaporCone = thVentUpper = thVentLower = thGroundCloud = thBolts = thBolts2 = nullptr;
  forgetStackStreams();
}

void Launcher::stage2KeepStackEngine() {
  // This vehicle keeps its first-stage engine and the stack's attitude thrusters
  // defined (without propellant); only the stack's effects and bolts go.
  DelThruster(thVaporCone);
  DelThruster(thVentUpper);
  DelThruster(thVentLower);
  DelThruster(thBolts);
  DelPropellantResource(phBolts);
  DelThruster(thPadFlame[0]);
  thVaporCone = thVentUpper = thVentLower = thBolts = thPadFlame[0] = nullptr;
  phBolts = nullptr;
  // The roll-jet display belongs to the first stage.
  for (auto& th : thRollJet)
    if (th) DelThruster(th);
}

void Launcher::setStage2(bool fireUllage, double ullageMass) {
  writeLog("SETSTAGE2 STARTED");
  const StageConfig& s2 = vd.stage2;
  if (stageMeshesLoaded) DelMesh(mshStage1);
  SetEmptyMass(massOf(s2.emptyMass));
  SetPMI(s2.pmi.v());
  SetCrossSections(s2.cs.v());
  DelPropellantResource(phStage1);
  phStage1 = nullptr;
  if (vd.legacy.keepsStackEngineAtStage2) {
    stage2KeepStackEngine();
  } else {
    ClearThrusterDefinitions();
    forgetThrusters();
  }
  createEngines(*this, s2, phStage2, thMain2);
  createRcs(s2, phStage2, thRcs);
  ShiftCG(_V(0, 0, s2.cgShift));
  SetCameraOffset(s2.cameraOffset.v());

  phUllage = CreatePropellantResource(ullageMass);
  if (fireUllage) {
    thUllage = CreateThruster(_V(0, 0, -2.45), _V(0, 0, 1), 100000, phUllage, 300000, 0, 101400);
    SURFHANDLE tex = flameTexture("Exhaust2");
    for (int i = 0; i < s2.nUllageFlames; ++i)
      AddExhaust(thUllage, 3.8, 0.28, s2.ullageFlames[i].v(), _V(0, 0, -1), tex);
    SetThrusterLevel(thUllage, 1);
  }
  readLaunchTime();
  writeLog("SETSTAGE2 TERMINATED");
}

void Launcher::setStage3() {
  writeLog("SETSTAGE3 STARTED");
  const StageConfig& s3 = vd.stage3;
  if (stageMeshesLoaded && vd.stageMesh[1].name) DelMesh(mshStage2);
  SetEmptyMass(massOf(s3.emptyMass));
  SetPMI(s3.pmi.v());
  SetCrossSections(s3.cs.v());
  DelPropellantResource(phStage2);
  phStage2 = nullptr;
  ClearThrusterDefinitions();
  forgetThrusters();
  THRUSTER_HANDLE main[1];
  createEngines(*this, s3, phStage3, main);
  thMain3 = main[0];
  createRcs(s3, phStage3, thRcs);
  ShiftCG(_V(0, 0, s3.cgShift));
  SetCameraOffset(s3.cameraOffset.v());
  readLaunchTime();
  writeLog("SETSTAGE3 TERMINATED");
}

}  // namespace talvor
