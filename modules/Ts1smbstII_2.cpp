// Vessel module Ts1smbstII_2: the right liquid strap-on booster of the M launcher.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Ts1smbstII_2 final : public SpentPart {
 public:
  Ts1smbstII_2(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Ts1smbstII_2) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Ts1smbstII_2(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Ts1smbstII_2*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
