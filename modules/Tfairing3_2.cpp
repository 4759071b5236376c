// Vessel module Tfairing3_2: fairing half 2 of the S launcher, pushed to -x.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Tfairing3_2 final : public SpentPart {
 public:
  Tfairing3_2(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Tfairing3_2) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Tfairing3_2(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Tfairing3_2*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
