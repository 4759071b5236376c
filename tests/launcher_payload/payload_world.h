// A run folder with payload files, the real plug-ins, and one launcher "L" in a
// circular orbit (or standing on the ground) built from scenario lines.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Launcher.h"
#include "engine.h"
#include "support/sim_world.h"

namespace payload_test {

class PayloadWorld : public ::testing::Test, public testworld::SimWorld {
 protected:
  PayloadWorld() : SimWorld("talvor_payload") {}

  // A launcher of the variant at the altitude in a circular equatorial orbit,
  // with its own lines; extra ships follow it in the scenario.
  talvor::Launcher* load(const std::string& variant, const std::string& lines, double altitude = 200000,
                         const std::string& extraShips = "") {
    const double r = host::planet::kRadius + altitude, v = std::sqrt(host::planet::kMu / r);
    std::ostringstream s;
    s.precision(17);
    s << "L:Talvor_" << variant << "\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL " << -v
      << " 0 0\n  AROT 0 0 0\n"
      << lines << "END\n"
      << extraShips;
    return loadText(testworld::scenarioText("60000", s.str()));
  }

  // Loads scenario text into a fresh world; returns the launcher.
  talvor::Launcher* loadText(const std::string& text) {
    start();
    loadScenario(text);
    return static_cast<talvor::Launcher*>(testworld::vessel("L"));
  }

  // Saves the world and loads the saved scenario in a fresh one.
  talvor::Launcher* reload() { return loadText(save()); }

  bool logHas(const std::string& text) const {
    std::ifstream in(sim->logPath());
    for (std::string l; std::getline(in, l);)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  size_t vesselCount() const { return sim->vessels().size(); }
};

}  // namespace payload_test
