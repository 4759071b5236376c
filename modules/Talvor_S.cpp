// Module Talvor_S: the launcher class Talvor_S.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantS.
class Talvor_S final : public talvor::Launcher {
 public:
  Talvor_S(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantS) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_S>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantS.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantS, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantS, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantS); }
