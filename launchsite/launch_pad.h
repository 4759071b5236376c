// A launch pad: a landed ground vessel holding a launcher at its one attachment
// point until lift-off, with swing arms and base clamps moved by keys, by the
// launcher's countdown messages and, for the clamps, by the rising launcher.
#pragma once

#include "anim_seq.h"
#include "pad_data.h"

class LaunchPad : public VESSEL3 {
 public:
  LaunchPad(OBJHANDLE hVessel, int flightmodel, const PadData& data);

  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkPostCreation() override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  int clbkGeneric(int msgid, int prm, void* context) override;

 protected:
  static constexpr int kNumPoints = 1;

  const PadData& pad;
  AttachDef attDefs[kNumPoints];
  ATTACHMENTHANDLE hAtt[kNumPoints] = {};
  PROPELLANT_HANDLE phDummy = nullptr;
  THRUSTER_HANDLE thLight = nullptr, thHover = nullptr, thRetro = nullptr;
  THRUSTER_HANDLE thVent[4] = {};
  THGROUP_HANDLE thg[3] = {};
  MESHHANDLE hMesh = nullptr;
  UINT mshPad = 0;
  AnimSeq seq[kMaxPadSeqs];
  int attachMode = 0;
  int attachSel = 0;
  int clearDebugPending = 0;
  OBJHANDLE hLauncher = nullptr;
  bool liftoffLatched = false;
  double liftoffAlt = 0.0;

 private:
  void createEffects();     // launch_pad_effects.cpp
  void liftoffDrive();
  void manualAttach(int i);  // launch_pad_keys.cpp
  void writeStatusFile();
};
