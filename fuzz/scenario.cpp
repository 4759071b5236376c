// Scenario files: any text given as the scenario is loaded or refused with a
// message, never crashes the host or a vessel module; what loaded flies, and
// its save loads again.
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::holdModules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto run = fuzz::freshDir("run");
  const auto scn = fuzz::scratch() / "fuzz.scn";
  fuzz::writeFile(scn, fuzz::asText(data, size));
  fuzz::flySaveReload(run, scn, 10);
  return 0;
}
