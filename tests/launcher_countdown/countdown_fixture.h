// A run folder with the real class files and plug-ins, a launcher loaded from
// scenario text, and helpers to fly it to a given mission time and to look at
// the pad and tower it talks to.
#pragma once

#include <string>

#include "../../launcher/core/Launcher.h"
#include "support/sim_world.h"

namespace cdtest {

constexpr double kRad = 0.017453292519943295;

class Countdown : public ::testing::Test, public testworld::SimWorld {
 protected:
  Countdown() : SimWorld("talvor_cd") {}

  // A launcher "L" of the variant, landed at 28.6 N, with its own lines.
  static std::string scenario(const std::string& variant, const std::string& lines) {
    return testworld::scenarioText("60000.5", "L:Talvor_" + variant +
                                                  "\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\n"
                                                  "  FAIRINGON 1\n  STAGE 0\n" +
                                                  lines + "END\n");
  }

  // Loads scenario text into a fresh world; returns the launcher "L".
  talvor::Launcher* load(const std::string& text, double dt = 0.02) {
    start(dt);
    loadScenario(text);
    return launcher();
  }
  talvor::Launcher* launcher() const { return static_cast<talvor::Launcher*>(testworld::vessel("L")); }

  // Steps until the launcher's clock reaches t (at most limit frames).
  void flyTo(talvor::Launcher* lc, double t, int limit = 200000) {
    for (int i = 0; i < limit && lc->met < t; ++i) sim->step();
  }

  static VESSEL* iface(OBJHANDLE h) { return h ? oapiGetVesselInterface(h) : nullptr; }
  static double anim(const char* name, UINT i) {
    VESSEL* v = testworld::vessel(name);
    return v ? v->GetAnimation(i) : -1;
  }
  static OBJHANDLE padOf(const talvor::Launcher* lc) {
    return lc->attPad ? lc->GetAttachmentStatus(lc->attPad) : nullptr;
  }

  int countEvents(host::Event::Kind kind, const std::string& text) const {
    int n = 0;
    for (const host::Event& e : sim->events())
      if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace cdtest
