// Module PadTa: the launch pad vessel class PadTa.
#define ORBITER_MODULE
#include "hostapi.h"

#include <new>

#include "launch_pad.h"

// Adds nothing to LaunchPad except binding the PadTa data.
class PadTa final : public LaunchPad {
 public:
  // padTaData is held by reference, so it must outlive the vessel.
  PadTa(OBJHANDLE hVessel, int flightmodel) : LaunchPad(hVessel, flightmodel, padTaData) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new (std::nothrow) PadTa(hvessel, flightmodel); }

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<PadTa*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}
DLLCLBK void ExitModule(HINSTANCE) {}
