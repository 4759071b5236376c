// Vessel module Talvor_H_s1: the spent first stage of the H launcher, with its retro ring.
#define ORBITER_MODULE
#include "hostapi.h"
#include "spent_part.h"

#include <new>

class Talvor_H_s1 final : public SpentPart {
 public:
  Talvor_H_s1(OBJHANDLE hVessel, int flightmodel) : SpentPart(hVessel, flightmodel, SpentPartId::Talvor_H_s1) {}
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) Talvor_H_s1(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<Talvor_H_s1*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE) {}

DLLCLBK void ExitModule(HINSTANCE) {}
