// Module PadTb: the launch pad vessel class PadTb.
#define ORBITER_MODULE
#include "hostapi.h"

#include <new>

#include "launch_pad.h"

// Adds nothing to LaunchPad except binding the PadTb data.
class PadTb final : public LaunchPad {
 public:
  // padTbData is held by reference, so it must outlive the vessel.
  PadTb(OBJHANDLE hVessel, int flightmodel) : LaunchPad(hVessel, flightmodel, padTbData) {}
};

// Returns null if the allocation fails.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new (std::nothrow) PadTb(hvessel, flightmodel); }

// The vessel is deleted as the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<PadTb*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}
DLLCLBK void ExitModule(HINSTANCE) {}
