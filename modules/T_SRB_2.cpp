// Vessel module T_SRB_2: solid rocket booster 2.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

// Adds nothing to SpentPart; the id picks which part it is.
class T_SRB_2 final : public SpentPart {
 public:
  T_SRB_2(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::T_SRB_2) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) T_SRB_2(hvessel, flightmodel);
}

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<T_SRB_2*>(vessel);
}

// No module-wide state to build or release.
DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
