// Vessel module Ts1smbstII_1: the left liquid strap-on booster of the M launcher.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Ts1smbstII_1 final : public SpentPart {
 public:
  Ts1smbstII_1(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Ts1smbstII_1) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Ts1smbstII_1(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Ts1smbstII_1*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
