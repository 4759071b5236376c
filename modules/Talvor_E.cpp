// Module Talvor_E: the launcher class Talvor_E.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantE.
class Talvor_E final : public talvor::Launcher {
 public:
  Talvor_E(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantE) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_E>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantE.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantE, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantE, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantE); }
