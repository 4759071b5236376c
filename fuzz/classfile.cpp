// Class files: a vessel of a class whose configuration file is the input is
// created from a scenario (in the run folder, where the host looks first), or
// refused with a message; never a crash. What was made flies, and its save
// loads again.
#include "support.h"

namespace {

constexpr const char* kScenario = R"(BEGIN_SHIPS
Fuzz:Fuzz
  STATUS Landed Earth
  POS 15.1 36.7
  HEADING 30
END
Fuzz2:Fuzz
  STATUS Orbiting Earth
  RPOS 6771000 0 0
  RVEL 0 0 7670
  AROT 10 20 30
  VROT 1 2 3
  PRPLEVEL 0:0.5
  THLEVEL 0:1
END
END_SHIPS
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::holdModules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto run = fuzz::freshDir("run");
  fuzz::writeFile(run / "Vessels" / "Fuzz.cfg", fuzz::asText(data, size));
  const auto scn = fuzz::scratch() / "fuzz.scn";
  fuzz::writeFile(scn, kScenario);
  fuzz::flySaveReload(run, scn, 10);
  return 0;
}
