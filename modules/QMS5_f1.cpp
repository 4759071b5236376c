// Vessel module QMS5_f1: the aerodynamic fairing half. It needs no module-wide
// set-up beyond its animation components, which are built as the library loads,
// so it exports no InitModule/ExitModule.
#define HOST_MODULE_GLUE
#include "hostapi.h"
#include "shuttle_pb.h"

#include <new>

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) ShuttlePB(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<ShuttlePB*>(vessel);
}
