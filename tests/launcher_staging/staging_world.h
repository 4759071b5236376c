// A small world for the staging, effects and launch-file tests: the real
// launcher and spent-part plug-ins, a temporary run folder, and a launcher
// placed in free flight by a scenario written there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sim_world.h"

namespace staging_test {

class World : public testworld::SimWorld {
 public:
  explicit World(double dt) : SimWorld("talvor_staging") { start(dt); }

  // One launcher "L" of class cls, nose up on the equator at the given altitude,
  // climbing at upSpeed relative to the air; extra lines go into its block.
  VESSEL* flyLauncher(const std::string& cls, double altitude, double upSpeed, const std::string& extra) {
    loadScenario(testworld::scenarioText("60000", testworld::climbingShip(cls, altitude, upSpeed, extra)));
    return testworld::vessel("L");
  }

  // Sound cues of one vessel: (time, slot) of every play.
  std::vector<std::pair<double, int>> plays(const std::string& who) const {
    std::vector<std::pair<double, int>> out;
    for (const host::Event& e : sim->events())
      if (e.kind == host::Event::Sound && e.who == who && e.text.rfind("play slot ", 0) == 0)
        out.emplace_back(e.simt, std::stoi(e.text.substr(10)));
    return out;
  }
};

}  // namespace staging_test
