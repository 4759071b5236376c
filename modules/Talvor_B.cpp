// Module Talvor_B: the launcher class Talvor_B.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantB.
class Talvor_B final : public talvor::Launcher {
 public:
  Talvor_B(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantB) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_B>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantB.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantB, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantB, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantB); }
