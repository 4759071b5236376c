// Module CrossWayA: the crew access tower vessel class CrossWayA.
#define ORBITER_MODULE
#include "hostapi.h"

#include <new>

#include "crew_tower.h"

// Adds nothing to CrewTower; it only gives the module its vessel class.
class CrossWayA final : public CrewTower {
 public:
  CrossWayA(OBJHANDLE hVessel, int flightmodel) : CrewTower(hVessel, flightmodel) {}
};

// Returns null instead of throwing if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new (std::nothrow) CrossWayA(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
  // The host hands back the pointer from ovcInit, so it is deleted as its concrete type.
  if (vessel) delete static_cast<CrossWayA*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}
DLLCLBK void ExitModule(HINSTANCE) {}
