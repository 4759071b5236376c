// Vessel module Ts1sm: the spent first stage of the M launcher, with its retro ring.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Ts1sm final : public SpentPart {
 public:
  Ts1sm(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Ts1sm) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Ts1sm(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Ts1sm*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
