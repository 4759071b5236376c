// Module PadTc: the launch pad vessel class PadTc.
#define ORBITER_MODULE
#include "hostapi.h"

#include <new>

#include "launch_pad.h"

// Adds nothing to LaunchPad except binding the PadTc data.
class PadTc final : public LaunchPad {
 public:
  // padTcData is held by reference, so it must outlive the vessel.
  PadTc(OBJHANDLE hVessel, int flightmodel) : LaunchPad(hVessel, flightmodel, padTcData) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new (std::nothrow) PadTc(hvessel, flightmodel); }

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<PadTc*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}
DLLCLBK void ExitModule(HINSTANCE) {}
