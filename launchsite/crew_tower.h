// The crew access tower: a landed ground vessel beside the pad whose whole
// structure slides away from the launcher and whose crew arm moves down to the
// capsule's height. No attachment point, no lift-off drive.
#pragma once

#include "anim_seq.h"

class CrewTower : public VESSEL3 {
 public:
  CrewTower(OBJHANDLE hVessel, int flightmodel);

  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  int clbkGeneric(int msgid, int prm, void* context) override;

 protected:
  static constexpr int kNumSeqs = 2;  // 0: the tower slides away, 1: the crew arm

  PROPELLANT_HANDLE phDummy = nullptr;
  THRUSTER_HANDLE thMain = nullptr, thRetro = nullptr, thHover = nullptr;
  THGROUP_HANDLE thg[3] = {};
  MESHHANDLE hMesh = nullptr;
  UINT mshTower = 0;
  AnimSeq seq[kNumSeqs];
};
