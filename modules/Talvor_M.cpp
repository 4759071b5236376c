// Module Talvor_M: the launcher class Talvor_M.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantM.
class Talvor_M final : public talvor::Launcher {
 public:
  Talvor_M(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantM) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_M>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantM.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantM, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantM, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantM); }
