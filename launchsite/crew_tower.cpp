#include "crew_tower.h"

#include "ground_caps.h"

namespace {
UINT wholeTower[] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
UINT crewArm[] = {3, 2, 4, 5};

// type 1 = translation; shifts in m, speeds in fractions of the travel per second
const AnimSeqDef towerSeqs[2] = {
    {OAPI_KEY_G, 0.013, 1, {{0, 1, {{0, 0, 0}}, {{-56, 0, 0}}, 0.0f, wholeTower}}},
    {OAPI_KEY_K, 0.018, 1, {{1, 1, {{0, 0, 0}}, {{0, -70, 0}}, 0.0f, crewArm}}},
};
}  // namespace

CrewTower::CrewTower(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

void CrewTower::clbkSetClassCaps(FILEHANDLE) {
  setGroundVesselCaps(this, -48.6);
  phDummy = createDummyPropellant(this);
  const VECTOR3 origin = _V(0, 0, 0);
  thMain = createEffectThruster(this, origin, _V(0, 0, 1), 1.0, phDummy);
  thRetro = createEffectThruster(this, origin, _V(0, 0, -1), 1.0, phDummy);
  thHover = createEffectThruster(this, origin, _V(0, 1, 0), 1.0, phDummy);
  thg[0] = CreateThrusterGroup(&thMain, 1, THGROUP_MAIN);
  thg[1] = CreateThrusterGroup(&thRetro, 1, THGROUP_RETRO);
  thg[2] = CreateThrusterGroup(&thHover, 1, THGROUP_HOVER);
  mshTower = addGroundMesh(this, "Talvor/crosswaya", &hMesh);
  fillSequences(seq, towerSeqs, kNumSeqs);
  buildSequences(this, seq, kNumSeqs);
}

void CrewTower::clbkSaveState(FILEHANDLE scn) {
  SaveDefaultState(scn);
  saveSequences(scn, seq, kNumSeqs);
}

void CrewTower::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  while (oapiReadScenario_nextline(scn, line))
    if (!loadSequenceLine(this, seq, kNumSeqs, line)) ParseScenarioLineEx(line, status);
}

void CrewTower::clbkPostStep(double, double simdt, double) { stepSequences(this, seq, kNumSeqs, simdt); }

int CrewTower::clbkConsumeBufferedKey(DWORD key, bool down, char*) {
  if (down) toggleSequencesByKey(seq, kNumSeqs, key);
  return 0;
}

// Message 3 places the arm where the launcher's capsule is: only the shown
// animation moves, so the arm sequence still starts from its own position and
// the scenario keeps that position. The value is read during the call only.
int CrewTower::clbkGeneric(int msgid, int, void* context) {
  switch (msgid) {
    case 1: seq[0].state = 1; break;
    case 2: seq[1].state = 1; break;
    case 3:
      if (context) SetAnimation(seq[1].anim, *static_cast<const double*>(context));
      break;
    default: break;
  }
  return 0;
}
