// Key and input scripts: any text is read as a script or refused with a
// message naming its line. What is read is played to the default launch, one
// action a frame in the script's order, so the keys and the answers typed into
// the launcher's input boxes are fuzzed too; its save loads again.
#include <algorithm>
#include <cmath>

#include "script.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::holdModules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz::scratch() / "fuzz.txt";
  fuzz::writeFile(path, fuzz::asText(data, size));
  std::vector<talvor::Action> actions;
  std::string err;
  if (!talvor::parseScript(path.string(), &actions, &err)) {
    if (err.rfind(path.string() + ":", 0) != 0) fuzz::fail("a refused script's message does not name it: " + err);
    return 0;
  }
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto& a = actions[i];
    if (!std::isfinite(a.t) || a.t < 0 || (i > 0 && a.t < actions[i - 1].t) || a.line < 1)
      fuzz::fail("script action " + std::to_string(i) + " out of order or without a time");
    if (a.kind == talvor::Action::Key && a.keys.empty()) fuzz::fail("a key action without keys");
  }
  // A bounded flight: the first actions only, each on a frame of its own.
  constexpr size_t kMostActions = 40;
  const size_t n = std::min(actions.size(), kMostActions);
  const auto run = fuzz::freshDir("run");
  const bool flew = fuzz::flySaveReload(run, TALVOR_SOURCE_DIR "/scenarios/default.scn", int(2 * n + 2),
                                        [&](host::Simulation& sim, int frame) {
                                          if (frame % 2 || size_t(frame / 2) >= n) return;
                                          const auto& a = actions[frame / 2];
                                          if (a.kind == talvor::Action::Key) sim.pressKeys(a.keys);
                                          else sim.queueInputAnswer(a.text);
                                        });
  if (!flew) fuzz::fail("the default scenario does not load");
  return 0;
}
