// Whole flights: each launcher variant lifts off from its pad with the autopilot
// armed, flies the ascent and insertion guidance through its staging, cuts its
// engines on the target energy, and the launch report's orbit is the target:
// 250 x 250 km within 10 km, inclined 51.6 degrees within 0.1 degree.
// Each variant carries a payload it is built for (the guidance is a simple one
// and cannot fly every mass; `talvor capability` prints which masses work).
#include <gtest/gtest.h>

#include <cmath>

#include "support/launches.h"

namespace {

void expectOrbit(char variant, double payloadKg, bool boosters) {
  talvor::launch::Description d = testlaunch::of(variant);
  d.payloadKg = payloadKg;
  d.boosters = boosters;
  const testlaunch::Flight r = testlaunch::fly(d, std::string(1, variant));
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_TRUE(r.cutoff) << "no cut-off after " << r.simTime << " s";
  EXPECT_NEAR(r.apogee(), 250000, 10000);
  EXPECT_NEAR(r.perigee(), 250000, 10000);
  EXPECT_NEAR(r.incDeg(), 51.6, 0.1);
  EXPECT_DOUBLE_EQ(r.value("Target Orbit Inclination [deg]"), 51.6);
  EXPECT_DOUBLE_EQ(r.value("Payload Weight [kg]"), payloadKg);
  // The cut-off is on energy: the orbit's mean radius is the target's.
  EXPECT_NEAR((r.apogee() + r.perigee()) / 2, 250000, 1000);
}

}  // namespace

TEST(WholeFlight, M_WithBoosters) { expectOrbit('M', 80000, true); }
TEST(WholeFlight, C) { expectOrbit('C', 5000, false); }
TEST(WholeFlight, H_WithBoosters) { expectOrbit('H', 20000, true); }
TEST(WholeFlight, E) { expectOrbit('E', 20000, false); }
TEST(WholeFlight, L) { expectOrbit('L', 10000, false); }
TEST(WholeFlight, S) { expectOrbit('S', 10000, false); }
TEST(WholeFlight, B) { expectOrbit('B', 20000, false); }
