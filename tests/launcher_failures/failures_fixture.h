// A launch from the pad with the failure chances written into the run folder's
// failures.cfg and the calendar clock fixed, so that the draws are known; and
// helpers to fly it to a mission time and to look at the debug line and the log.
#pragma once

#include <string>
#include <vector>

#include "support/launches.h"
#include "../../launcher/core/Launcher.h"
#include "support/sim_world.h"

namespace failtest {

using talvor::Launcher;

class Failures : public ::testing::Test, public testworld::SimWorld {
 protected:
  Failures() : SimWorld("talvor_failures") {}

  // The launcher of the variant on its pad at mission time met, autopilot
  // armed, with these failures.cfg lines ("": the shipped file) on this clock.
  Launcher* launch(char variant, const std::string& chances, int64_t clock, double met, bool boosters = false) {
    start(0.02, clock);
    if (!chances.empty()) write(std::string("Talvor_") + variant + "/failures.cfg", chances);
    talvor::launch::Description s = testlaunch::of(variant);
    s.startMetS = met;
    s.boosters = boosters;
    loadScenario(talvor::launch::scenarioText(s));
    return launcher();
  }
  static Launcher* launcher() { return static_cast<Launcher*>(testworld::vessel("Talvor")); }

  // Steps until the launcher's clock reaches t (at most limit seconds).
  void flyTo(double t, double limit = 1000) {
    for (int i = 0; i < limit / sim->dt() && launcher() && launcher()->met < t; ++i) sim->step();
  }
  // Steps until the drawn hold starts; the mission time it holds at.
  double flyToHold() {
    flyTo(-launcher()->holdAt);
    return launcher()->met;
  }
  // Steps until the launcher is gone (at most limit seconds); the seconds that took.
  double flyUntilGone(double limit) {
    const double t0 = sim->simTime();
    for (int i = 0; i < limit / sim->dt() && launcher(); ++i) sim->step();
    return sim->simTime() - t0;
  }

  bool logged(const std::string& line) const {
    for (const host::Event& e : sim->events())
      if (e.kind == host::Event::Log && e.text == line) return true;
    return false;
  }
  // The log lines that start with prefix, in order.
  std::vector<std::string> logLines(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (const host::Event& e : sim->events())
      if (e.kind == host::Event::Log && e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
    return out;
  }
};

constexpr const char* kMainAlarm =
    "MASTER ALARM! - MAIN ENGINE FAILURE - FLIGHT TERMINATION? PRESS [Y] FOR ACTIVATION - PRESS [J] FOR JETTISON - ";

}  // namespace failtest
