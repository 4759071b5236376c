// Plug-in instances: the HINSTANCE a module receives names its library record.
#pragma once

#include "engine/world.h"

namespace host {

// Resolve a class path to its class file and, for module classes, load the
// plug-in (once; InitModule runs then). Null with err filled on failure.
VesselClass* findVesselClass(const std::string& classname, InputError* err);

HINSTANCE instanceOf(const ModuleLib* lib);
const ModuleLib* moduleOf(HINSTANCE inst);  // null for an unknown instance

}  // namespace host
