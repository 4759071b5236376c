// Vessel module TalvorS_s1: the spent first stage of the S launcher, with its retro ring.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class TalvorS_s1 final : public SpentPart {
 public:
  TalvorS_s1(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::TalvorS_s1) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) TalvorS_s1(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<TalvorS_s1*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
