// The module glue every vessel module links: the version entry point the
// simulator's SDK supplies from its glue library rather than from a header.
#include "hostapi.h"

DLLCLBK int GetModuleVersion(void) { return oapiGetModuleVersion(); }
