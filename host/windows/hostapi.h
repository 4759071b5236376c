// The module-facing API header for a build against the simulator's own SDK:
// put this folder on the include path instead of host/include, and the SDK's
// include folder after it. The module sources then build unchanged.
#pragma once

#include <windows.h>
#include <string.h>  // _strnicmp, _stricmp
#include <time.h>    // _time64

#include "OrbiterAPI.h"
#include "VesselAPI.h"
#include "DrawAPI.h"
