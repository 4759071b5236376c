// Vessel module Tfairing1_2: fairing half 2 (regular fairing), pushed to -x.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

// Adds nothing of its own: the id passed to SpentPart picks the table row that sets its mass, mesh
// and push along -x.
class Tfairing1_2 final : public SpentPart {
 public:
  Tfairing1_2(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Tfairing1_2) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  // The nothrow form gives null rather than throwing when the allocation fails.
  return new (std::nothrow) Tfairing1_2(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  // Deletes through the type that ovcInit created.
  if (vessel) delete static_cast<Tfairing1_2*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
