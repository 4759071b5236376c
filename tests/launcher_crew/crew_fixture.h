// Crewed launchers built from scenario lines: standing on the ground, or
// climbing in the air, with the crew vessel the launcher makes for itself.
#pragma once

#include <string>

#include "../../launcher/core/Launcher.h"
#include "support/launches.h"
#include "support/sim_world.h"

namespace crewtest {

using talvor::Launcher;
using testworld::meshName;
using testworld::meshOffset;
using testworld::vessel;

constexpr const char* kTower = "TALVOR\\LES_1";
constexpr const char* kCrewed = "  LES 1\n  ORLENA\n";

class Crew : public ::testing::Test, public testworld::SimWorld {
 protected:
  Crew() : SimWorld("talvor_crew") {}

  // A launcher of the variant at the altitude, climbing at upSpeed, with
  // its own lines after FAIRINGON 1 and the given STAGE.
  Launcher* climbing(char variant, const std::string& lines, int stage = 0, double altitude = 3000,
                     double upSpeed = 100) {
    start();
    const std::string block = "  FAIRINGON 1\n  STAGE " + std::to_string(stage) + "\n" + lines;
    loadScenario(testworld::scenarioText(
        "60000", testworld::climbingShip(std::string("Talvor_") + variant, altitude, upSpeed, block)));
    return launcher();
  }
  // The crewed launch of L standing on its pad, autopilot armed, on this clock.
  Launcher* onPad(int64_t clock = calm::kClock) {
    start(0.02, clock);
    std::string text = talvor::launch::scenarioText(testlaunch::of('L'));
    text.insert(text.find("  AP 1"), kCrewed);
    loadScenario(text);
    return launcher();
  }
  // The launcher, named "Talvor" on its pad as the launch module names it, or
  // "L" in the air.
  static Launcher* launcher() {
    VESSEL* v = vessel("Talvor");
    return static_cast<Launcher*>(v ? v : vessel("L"));
  }

  void press(DWORD key) {
    sim->pressKeys({key});
    sim->step();
  }

  bool logged(const std::string& line) const {
    for (const host::Event& e : sim->events())
      if (e.kind == host::Event::Log && e.text == line) return true;
    return false;
  }

  // How many vessels there are of that class.
  int countOf(const std::string& cls) const {
    int n = 0;
    for (OBJHANDLE h : sim->vessels())
      if (cls == oapiGetVesselInterface(h)->GetClassName()) ++n;
    return n;
  }

  // The vessel is in the start scenarios' 250 x 250 km orbit, within 10 km.
  static void expectTargetOrbit(const VESSEL* v) {
    ELEMENTS el;
    ORBITPARAM prm;
    v->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
    EXPECT_NEAR(prm.ApD - host::planet::kRadius, 250000, 10000);
    EXPECT_NEAR(prm.PeD - host::planet::kRadius, 250000, 10000);
  }

  // The vessel hanging on the launcher's payload point; null when none.
  static OBJHANDLE onPayloadPoint(const Launcher* l) {
    return l->attPayload ? l->GetAttachmentStatus(l->attPayload) : nullptr;
  }
};

}  // namespace crewtest
