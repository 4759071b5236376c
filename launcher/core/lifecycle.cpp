// Post-creation set-up, the frame loop and the visual callbacks.
#include "core/Launcher.h"

namespace talvor {

void Launcher::clbkPostCreation() {
  writeLog("POST CREATION STARTED");
  // The bolt flash burns nothing, so its tank is always full; a reload in a
  // later stage may have read another tank's level into its place.
  if (phBolts) SetPropellantMass(phBolts, 1);
  if (stage == 0) {
    // The first-stage tank is filled during the countdown.
    if (met < -27000) SetPropellantMass(phStage1, 18);
    if (GetAltitude() <= 50 && !lowRes) {
      SetThrusterLevel(thVentUpper, 1);
      SetThrusterLevel(thVentLower, 1);
    }
  }
  restoreStage();
  bindLaunchSite();
  // A countdown armed in the scenario: its position is known only now.
  targetChanged();
  if (hasOrlena) loadCrewVessel();
  if (hasVelastra) loadVelastra();
  // Only a payload mesh that was actually added may be hidden: index 0 would
  // otherwise be the first-stage mesh.
  if (plVisible == 0 && fairingOn == 1 && hMeshPayload) {
    SetMeshVisibilityMode(mshPayload, MESHVIS_NEVER);
    if (hasAdapter && hMeshAdapter) SetMeshVisibilityMode(mshAdapter, MESHVIS_NEVER);
  }
  soundSetup();
  writeLog("POST CREATION TERMINATED");
}

void Launcher::frameLights(double level1, double level2) {
  lightLevel1 = level1;
  lightLevel2 = level2;
  if (light1) light1->SetIntensity(lightLevel1);
  if (light2) light2->SetIntensity(lightLevel2);
}

void Launcher::frameStage0Effects(double alt, double mach, double mainLevel) {
  frameLights(mainLevel, 0);
  SetThrusterLevel(thVaporCone, (mach > 0.85 && mach < 1.1 && !lowRes) ? 1 : 0);
  SetThrusterLevel(thGroundCloud, (alt > 50 && alt < 400 && !lowRes) ? 1 : 0);
  if (mach > 1.0 && mach < 1.001) playCue(2);
  if (mainLevel > 0.1) {
    SetThrusterLevel(thVentUpper, 0);
    SetThrusterLevel(thVentLower, 0);
  }
  if (vd.legacy.ventsEveryFrame) {
    const bool vent = oapiGetTimeAcceleration() <= 100 && mainLevel <= 0.1 && alt < 100 && !lowRes;
    SetThrusterLevel(thVentUpper, vent ? 1 : 0);
    SetThrusterLevel(thVentLower, vent ? 1 : 0);
  }
}

void Launcher::clbkPostStep(double simt, double simdt, double mjd) {
  const double alt = GetAltitude();

  const bool contrailGate = vd.legacy.contrailWhileBoosters ? boostersOn : stage == 0;
  if (alt > 28000 && alt < 70000 && contrailGate && !lowRes) contrailRefresh();
  if (stage == 0 && alt >= 70000 && contrailState == 2) contrailRemove();

  if (vd.interstageSteps) payloadPointHold();
  if (vd.abortHoldStep) abortHold();
  if (vd.hasBoosters && boostersOn) boosterStep();
  if (vd.legacy.autopilotStepEarly && autopilot == 1) autopilotStep(simt, simdt, mjd);

  if (met < 10) updateCountdownWindow();
  updateAltSpeedWindow();
  if (vd.legacy.failureStepEarly) engineFailures(simdt);

  if (GetFuelMass() == 0 && stage == 0) separationSequencer(simdt);
  // A frame that has just dropped the first stage sees a full second stage here.
  if (vd.hasThirdStage && GetFuelMass() == 0 && stage == 1) separationSequencer(simdt);

  if (stage == 1) {
    if (autopilot == 1) stage2IgnitionCheck();
    if (vd.interstageSteps) interstageJettisonCheck();
    frameLights(0, GetThrusterGroupLevel(THGROUP_MAIN));
  }
  if (vd.hasThirdStage && stage == 2 && autopilot == 1) stage3IgnitionCheck();
  if (stage == 0) frameStage0Effects(alt, GetMachNumber(), GetThrusterGroupLevel(THGROUP_MAIN));

  // Lift-off: let go of the pad once the engines are at 95 %.
  if (alt <= 100 && stage == 0 && attPad && GetThrusterGroupLevel(THGROUP_MAIN) >= 0.95) {
    DelAttachment(attPad);
    attPad = nullptr;
  }
  if (alt > 100 && hNote) {
    oapiDelAnnotation(hNote);
    hNote = nullptr;
    noteDeleted = true;
  }
  if (!vd.legacy.autopilotStepEarly && autopilot == 1) autopilotStep(simt, simdt, mjd);
  if (!vd.legacy.failureStepEarly) engineFailures(simdt);
  if (vd.firstStageRollControl && stage == 0) rollRateControl(simdt);
}

void Launcher::clbkVisualCreated(VISHANDLE vis, int refcount) {
  if (!vd.legacy.keepsDeviceMesh) return;
  writeLog("clbkVisualCreated STARTED");
  if (refcount <= 1) {
    hVisual = vis;
    devMeshStage1 = GetDevMesh(vis, mshStage1);
    writeLog("GETTING DEVMESH");
  }
  writeLog("clbkVisualCreated TERMINATED");
}

void Launcher::clbkVisualDestroyed(VISHANDLE vis, int) {
  if (!vd.legacy.keepsDeviceMesh) return;
  if (vis == hVisual) hVisual = nullptr;
  devMeshStage1 = nullptr;
}

}  // namespace talvor
