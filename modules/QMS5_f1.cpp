// Vessel module QMS5_f1: the aerodynamic fairing half. It needs no module-wide
// set-up beyond its animation components, which are built as the library loads;
// its InitModule and ExitModule are there because every module exports them.
#define ORBITER_MODULE
#include "hostapi.h"
#include "shuttle_pb.h"

#include <new>

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) ShuttlePB(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<ShuttlePB*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
