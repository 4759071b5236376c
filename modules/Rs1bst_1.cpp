// Vessel module Rs1bst_1: strap-on booster 1 of the H launcher.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

// Adds nothing to SpentPart; the id picks which part it is.
class Rs1bst_1 final : public SpentPart {
 public:
  Rs1bst_1(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Rs1bst_1) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Rs1bst_1(hvessel, flightmodel);
}

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Rs1bst_1*>(vessel);
}

// No module-wide state to build or release.
DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
