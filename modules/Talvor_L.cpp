// Module Talvor_L: the launcher class Talvor_L.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantL.
class Talvor_L final : public talvor::Launcher {
 public:
  Talvor_L(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantL) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_L>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantL.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantL, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantL, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantL); }
