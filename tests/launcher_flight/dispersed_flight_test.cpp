// A launcher flown dispersed, its module unchanged: the host gives its first
// stage (its first propellant resource) the drawn thrust, and a wind blows past
// it on the way up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/launches.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
  double padThrust = 0;     // N, the last step before lift-off
  VECTOR3 air{}, ground{};  // m/s, horizon frame, 40 s after lift-off
  double altitude = 0;
};

// Talvor-C from ten seconds before lift-off, dispersed as given.
Seen fly(const host::Dispersion* d, const std::string& tag) {
  const fs::path dir = testlaunch::runDir("dispersed_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "start.scn") << talvor::launch::scenarioText(testlaunch::of('C'));
  Seen s;
  {
    host::Simulation sim(testworld::shippedOptions(dir));
    host::InputError err;
    EXPECT_TRUE(sim.loadScenario((dir / "start.scn").string(), &err)) << err.what();
    std::string why;
    if (d) EXPECT_TRUE(sim.disperse(*d, &why)) << why;
    VESSEL* v = testworld::vessel("Talvor");
    if (!v) return s;
    while (sim.simTime() < 9.9) sim.step();  // engines at full thrust, still held on the pad
    VECTOR3 T;
    v->GetThrustVector(T);
    s.padThrust = length(T);
    while (sim.simTime() < 50) sim.step();
    v->GetAirspeedVector(FRAME_HORIZON, s.air);
    VECTOR3 vel, pos;
    v->GetGlobalVel(vel);
    v->GetGlobalPos(pos);
    // The ground under it moves with the planet's turn.
    const VECTOR3 ground = vel - crossp(pos, _V(0, 7.292114942213369e-05, 0));
    MATRIX3 R;
    v->GetRotationMatrix(R);
    v->HorizonRot(tmul(R, ground), s.ground);
    s.altitude = v->GetAltitude();
  }
  fs::remove_all(dir);
  return s;
}

TEST(DispersedFlight, FirstStageThrustAndWindReachTheLauncher) {
  const Seen nominal = fly(nullptr, "nominal");
  host::Dispersion d;
  d.thrust.stage[1] = 1.05;
  // A steady 25 m/s from the north-east, whatever the height.
  d.wind = {{0, 25, 45}, {100000, 25, 45}};
  const Seen dispersed = fly(&d, "dispersed");
  ASSERT_GT(nominal.padThrust, 1e6);
  EXPECT_NEAR(dispersed.padThrust / nominal.padThrust, 1.05, 1e-9);
  ASSERT_GT(dispersed.altitude, 2000) << "flying";
  // Air-relative less ground-relative is the wind's motion reversed: 25 m/s toward the north-east.
  const VECTOR3 diff = dispersed.air - dispersed.ground;  // east, up, north
  EXPECT_NEAR(diff.x, 25 * std::sin(45 * RAD), 1e-3);
  EXPECT_NEAR(diff.z, 25 * std::cos(45 * RAD), 1e-3);
  EXPECT_NEAR(diff.y, 0, 1e-3);
  const VECTOR3 calm = nominal.air - nominal.ground;
  EXPECT_LT(length(calm), 1e-3) << "no wind: the air moves with the ground";
}

}  // namespace
