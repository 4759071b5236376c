// A spent part shed by a launcher: a booster, a stage, a fairing half or an
// interstage. It burns its thrust set at full level from its first step until
// the tanks are dry, falls, and removes itself once it is below 100 m.
#pragma once

#include "hostapi.h"
#include "spent_part_table.h"

class SpentPart : public VESSEL3 {
 public:
  SpentPart(OBJHANDLE hVessel, int flightmodel, SpentPartId id);

  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkPostStep(double simt, double simdt, double mjd) override;

  // Below this altitude a part is gone: nobody watches it hit the ground.
  static constexpr double deleteAltitude = 100.0;  // m

 private:
  void setPhysicalParameters();
  void createBoosterSet();
  void createRetroRing();
  void createFairingPush();
  void loadMesh();

  const SpentPartRow& row;

  PROPELLANT_HANDLE phResidual = nullptr, phSep = nullptr, phKick = nullptr;
  THRUSTER_HANDLE thResidual = nullptr, thSepFwd = nullptr, thSepAft = nullptr, thKick = nullptr;
  PROPELLANT_HANDLE phRetro = nullptr;
  THRUSTER_HANDLE thRetroMotor = nullptr;
  PROPELLANT_HANDLE phPush = nullptr;
  THRUSTER_HANDLE thPush = nullptr;
};
