// Module Talvor_H: the launcher class Talvor_H.
#define ORBITER_MODULE
#include "hostapi.h"

#include "core/module_entry.h"

// Adds nothing to Launcher except binding variantH.
class Talvor_H final : public talvor::Launcher {
 public:
  Talvor_H(OBJHANDLE hVessel, int flightmodel) : Launcher(hVessel, flightmodel, talvor::variantH) {}
};

// Creation goes through the shared template, instantiated with this class.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return talvor::vesselInit<Talvor_H>(hvessel, flightmodel);
}
// Each entry point passes the same variant, so module set-up, vessel release and module clean-up
// all refer to variantH.
DLLCLBK void ovcExit(VESSEL* vessel) { talvor::vesselExit(talvor::variantH, vessel); }
DLLCLBK void InitModule(HINSTANCE hModule) { talvor::moduleInit(talvor::variantH, hModule); }
DLLCLBK void ExitModule(HINSTANCE) { talvor::moduleExit(talvor::variantH); }
