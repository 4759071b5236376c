// The module glue every vessel module links, as the simulator's SDK supplies it:
// the version entry point and the API version it reports.
#include "hostapi.h"

int oapiGetModuleVersion() { return 100101; }

DLLCLBK int GetModuleVersion(void) { return oapiGetModuleVersion(); }
