#include "launch_pad.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ground_caps.h"

namespace {
// How far the clamps are open after a climb of the given height [m]: within
// the animation's travel, closed below the start and open however high the
// launcher goes (the host reports the state to whoever shows the clamps).
double clampOpening(double climb) { return std::clamp(climb / kClampTravel, 0.0, 1.0); }
}  // namespace

LaunchPad::LaunchPad(OBJHANDLE hVessel, int flightmodel, const PadData& data)
    : VESSEL3(hVessel, flightmodel), pad(data) {}

void LaunchPad::clbkSetClassCaps(FILEHANDLE) {
  setGroundVesselCaps(this, -44.6);
  attachMode = 0;
  attachSel = 0;
  clearDebugPending = 0;

  AttachDef& a = attDefs[0];
  a.toParent = false;
  a.loose = false;
  a.range = 0.0;
  a.pos = pad.attPos;
  a.dir = pad.attDir;
  a.rot = pad.attRot;
  std::strcpy(a.name, "pad");
  a.id[0] = '\0';
  for (int i = 0; i < kNumPoints; ++i)
    hAtt[i] = CreateAttachment(attDefs[i].toParent, attDefs[i].pos, attDefs[i].dir, attDefs[i].rot, attDefs[i].id,
                               attDefs[i].loose);

  phDummy = createDummyPropellant(this);
  createEffects();

  mshPad = addGroundMesh(this, pad.meshName, &hMesh);
  fillSequences(seq, pad.seqs, pad.nseq);
  buildSequences(this, seq, pad.nseq);
  if (pad.topCameraOffset) SetCameraOffset(_V(0, 35, -9));
}

void LaunchPad::clbkSaveState(FILEHANDLE scn) {
  SaveDefaultState(scn);
  saveSequences(scn, seq, pad.nseq);
}

void LaunchPad::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  while (oapiReadScenario_nextline(scn, line))
    if (!loadSequenceLine(this, seq, pad.nseq, line)) ParseScenarioLineEx(line, status);
}

void LaunchPad::clbkPostCreation() {
  hLauncher = GetAttachmentStatus(hAtt[0]);
  liftoffLatched = false;
}

void LaunchPad::clbkPostStep(double, double simdt, double) {
  stepSequences(this, seq, pad.nseq, simdt);
  if (attachMode && attachSel >= 0 && attachSel < kNumPoints)
    std::snprintf(oapiDebugString(), 256, "Attach:%.120s:%.120s", attDefs[attachSel].name, attDefs[attachSel].name);
  if (clearDebugPending) {
    oapiDebugString()[0] = '\0';
    clearDebugPending = 0;
  }
  liftoffDrive();
}

// The clamps follow the launcher that stood on the pad: closed while it hangs
// there, opening over its first metres of climb. Only the shown animation is
// driven; the clamp sequence keeps its own state for keys and saving.
void LaunchPad::liftoffDrive() {
  OBJHANDLE held = GetAttachmentStatus(hAtt[0]);
  // A launcher that hangs itself on a pad it has just created does so after the
  // pad's post-creation; take it up at the first step it is seen.
  if (held && (!hLauncher || !oapiIsVessel(hLauncher))) {
    hLauncher = held;
    liftoffLatched = false;
  }
  if (!hLauncher || !oapiIsVessel(hLauncher)) return;
  UINT clamps = seq[pad.clampSeq].anim;
  if (held) {
    SetAnimation(clamps, 0.0);
    return;
  }
  double h = oapiGetVesselInterface(hLauncher)->GetAltitude();
  if (!pad.latchLiftoffAlt) {
    SetAnimation(clamps, clampOpening(h - kFixedClampAlt));
  } else if (!liftoffLatched) {
    liftoffLatched = true;
    liftoffAlt = h;
  } else {
    SetAnimation(clamps, clampOpening(h - liftoffAlt));
  }
}

int LaunchPad::clbkGeneric(int msgid, int, void*) {
  if (msgid < 1 || msgid > kMaxPadMsg) return 0;
  const PadMsg& m = pad.msgs[msgid];
  for (int i = 0; i < pad.nseq; ++i)
    if (m.openMask & (1u << i)) seq[i].state = 1;
  if (m.ventLevel >= 0)
    for (THRUSTER_HANDLE th : thVent)
      if (th) SetThrusterLevel(th, m.ventLevel);
  return 0;
}
