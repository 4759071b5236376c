// A guidance value that is not a number never steers the launcher: in the
// gravity turn and in both forms of the insertion guidance, a frame whose pitch
// law or solution breaks down flies on the last good pitch. Each case flies
// the L start scenario to its phase, tilts the vehicle 10 degrees above that
// pitch and then spoils the guidance every frame: the vehicle must come back to
// the last good pitch and stay there, not pitch up nor drift.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "support/launches.h"
#include "../../launcher/core/Launcher.h"
#include "launcher_guidance/guidance_world.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;
using guidance_test::kDeg;

struct Case {
  const char* phase;
  std::function<bool(const talvor::Launcher& l)> reached;
  std::function<void(talvor::Launcher& l)> spoil;  // before every step
};

const Case kCases[] = {
    {"gravity turn", [](const talvor::Launcher& l) { return l.stage == 0 && l.met >= 50; },
     [](talvor::Launcher& l) { l.gtVacc = std::nan(""); }},
    {"two-stage form",
     [](const talvor::Launcher& l) { return l.stage == 0 && l.GetAltitude() >= 45000; },
     [](talvor::Launcher& l) {
       l.pegState.A1 = l.pegState.B1 = 0;  // in range: no divergence reset, the cycle runs
       l.pegState.omegaS = std::nan("");
     }},
    {"single-stage form", [](const talvor::Launcher& l) { return l.stage == 1 && l.met >= 250; },
     [](talvor::Launcher& l) {
       l.pegState.A = 0;
       l.pegState.rT = std::nan("");
     }},
};

TEST(SteeringGuard, ANonFiniteGuidanceValueHoldsTheLastGoodPitch) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.phase);
    const fs::path dir = testlaunch::runDir("steering_guard");
    fs::remove_all(dir);
    fs::create_directories(dir);
    host::Simulation sim(testworld::shippedOptions(dir));
    host::InputError err;
    ASSERT_TRUE(sim.loadScenario((fs::path(TALVOR_SOURCE_DIR) / "scenarios" / "talvor_L.scn").string(), &err))
        << err.what();
    auto* l = static_cast<talvor::Launcher*>(testworld::vessel("Talvor-L"));
    ASSERT_NE(l, nullptr);
    while (!c.reached(*l) && sim.simTime() < 1000) sim.step();
    ASSERT_TRUE(c.reached(*l));
    const double held = l->pegState.pitchCmd;
    ASSERT_TRUE(std::isfinite(held));
    guidance_test::setAttitude(l, held * kDeg + 10, host::vesselHeading(l) * kDeg, 0);

    for (double t0 = sim.simTime(); sim.simTime() < t0 + 15;) {
      c.spoil(*l);
      sim.step();
    }
    EXPECT_EQ(l->pegState.pitchCmd, held);
    EXPECT_NEAR(l->GetPitch() * kDeg, held * kDeg, 1.0);
    fs::remove_all(dir);
  }
}

}  // namespace
