// Failure files: the default launch with the input as Talvor-C's failures.cfg
// (in the run folder, where the launcher looks first). The chances are read at
// load and the holds and failures drawn; never a crash, and its save loads again.
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::holdModules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto run = fuzz::freshDir("run");
  fuzz::writeFile(run / "Talvor_C" / "failures.cfg", fuzz::asText(data, size));
  if (!fuzz::flySaveReload(run, TALVOR_SOURCE_DIR "/scenarios/default.scn", 5))
    fuzz::fail("the default scenario does not load");
  return 0;
}
