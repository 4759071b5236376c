/*
 * Passes constant names and log lines to the host through a writable std::string copy. A null name
 * returns a null handle, and a null log line writes an empty line.
 */
#include "core/hoststrings.h"

#include <string>

namespace talvor {

void writeLog(const char* line) {
  std::string s = line ? line : "";
  oapiWriteLog(s.data());
}

OBJHANDLE vesselByName(const char* name) {
  if (!name) return nullptr;
  std::string s = name;
  return oapiGetVesselByName(s.data());
}

OBJHANDLE objectByName(const char* name) {
  if (!name) return nullptr;
  std::string s = name;
  return oapiGetObjectByName(s.data());
}

}  // namespace talvor
