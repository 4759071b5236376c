// The aerodynamic fairing half: a fairing half that flies on two airfoils and
// three control surfaces instead of falling as a bare mass.
#pragma once

#include "hostapi.h"

class ShuttlePB final : public VESSEL2 {
 public:
  ShuttlePB(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}
  void clbkSetClassCaps(FILEHANDLE cfg) override;
};
