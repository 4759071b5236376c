// Module Talvor_C: the launcher class Talvor_C.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantC.
class Talvor_C final : public talvor::Launcher {
 public:
  Talvor_C(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantC) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_C>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantC.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantC, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantC, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantC); }
