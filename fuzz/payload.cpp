// Payload files: a Talvor-C whose PAYLOAD_FILE is the input, loaded before
// lift-off and again in orbit after its cut-off, where [J] is pressed twice to
// release what it carries (vessels of the classes the file names). Never a
// crash; what was made flies, and its save loads again.
#include "script.h"
#include "support.h"

namespace {

constexpr const char* kOnPad = R"(BEGIN_SHIPS
Talvor-C:Talvor_C
  STATUS Landed Earth
  POS 15.098460 36.670360
  MET -10
  LAUNCH_SITE 1
  AP 1
  PAYLOAD_FILE fuzz_payload.cfg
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
  fuzz::writeFile(run / "fuzz_payload.cfg", fuzz::asText(data, size));
  const auto pad = fuzz::scratch() / "pad.scn";
  fuzz::writeFile(pad, kOnPad);
  if (!fuzz::flySaveReload(run, pad, 5)) fuzz::fail("the launcher on its pad does not load");
  DWORD j = 0;
  talvor::keyCode("J", &j);
  const bool flew = fuzz::flySaveReload(run, TALVOR_SOURCE_DIR "/fuzz/data/talvor_c_after_cutoff.scn", 30,
                                        [j](host::Simulation& sim, int frame) {
                                          if (frame == 2 || frame == 12) sim.pressKeys({j});
                                        });
  if (!flew) fuzz::fail("the launcher after its cut-off does not load");
  return 0;
}
