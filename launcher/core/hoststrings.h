// The simulator's API takes the names and log lines it only reads as char *.
// The launcher's are constants, so these pass them on through a writable copy:
// the same calls then build against the simulator's own headers, with no cast
// that would let the host write into a constant.
#pragma once

#include "hostapi.h"

namespace talvor {

void writeLog(const char* line);
OBJHANDLE vesselByName(const char* name);
OBJHANDLE objectByName(const char* name);

}  // namespace talvor
