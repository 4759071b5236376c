// Vessel module Tfairing1_1: fairing half 1 (regular fairing), pushed to +x.
#define HOST_MODULE_GLUE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Tfairing1_1 : public SpentPart {
 public:
  Tfairing1_1(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Tfairing1_1) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Tfairing1_1(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Tfairing1_1*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
