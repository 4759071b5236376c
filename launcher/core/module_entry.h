// The module entry points every launcher deliverable exports, written once;
// each deliverable's entry unit instantiates them with its own class.
#pragma once

#include <new>

#include "core/Launcher.h"

namespace talvor {

inline void moduleInit(const VariantDesc& vd, HINSTANCE hModule) {
  Launcher::moduleInstance() = hModule;
  if (vd.legacy.verboseModuleLog) writeLog("init module");
}

inline void moduleExit(const VariantDesc& vd) {
  if (vd.legacy.closesCountdownWindowAtExit && Launcher::countdownHandle()) oapiCloseDialog(Launcher::countdownHandle());
  if (vd.legacy.verboseModuleLog) {
    writeLog("exit module");
    writeLog("before unregister");
    writeLog("after unregister");
  }
}

template <class Cls>
VESSEL* vesselInit(OBJHANDLE hVessel, int flightmodel) {
  return new (std::nothrow) Cls(hVessel, flightmodel);
}

inline void vesselExit(const VariantDesc& vd, VESSEL* vessel) {
  if (!vessel) return;
  delete static_cast<Launcher*>(vessel);
  if (vd.legacy.verboseModuleLog) writeLog("deleting Vessel");
}

}  // namespace talvor
