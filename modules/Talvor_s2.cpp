// Vessel module Talvor_s2: a spent second stage, inert.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

// Adds nothing to SpentPart; the id picks which part it is.
class Talvor_s2 final : public SpentPart {
 public:
  Talvor_s2(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Talvor_s2) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Talvor_s2(hvessel, flightmodel);
}

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Talvor_s2*>(vessel);
}

// No module-wide state to build or release.
DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
