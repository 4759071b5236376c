// Plug-in instances: the HINSTANCE a module receives names its library record.
#pragma once

#include "world.h"

namespace host {

HINSTANCE instanceOf(const ModuleLib* lib);
const ModuleLib* moduleOf(HINSTANCE inst);  // null for an unknown instance

}  // namespace host
