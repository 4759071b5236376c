// The first-stage roll-jet display of the S launcher: which pair of force-free
// jets shows follows the sign of the roll-rate change since the last frame,
// and changes below 0.02 deg/s show none. It runs without the autopilot.
#include "guidance_world.h"

namespace {

using guidance_test::kDeg;

TEST(RollJets, ShowTheDirectionOfTheRollRateChange) {
  guidance_test::World w;
  VESSEL* v = w.flying("Talvor_S", 60000, 100, "  STAGE 0\n  FAIRINGON 1\n  MET 60\n");
  ASSERT_NE(v, nullptr);
  // The display's two jets are the last thrusters of the stacked vehicle.
  const DWORD n = v->GetThrusterCount();
  ASSERT_GE(n, 2u);
  THRUSTER_HANDLE jet[2] = {v->GetThrusterHandleByIndex(n - 2), v->GetThrusterHandleByIndex(n - 1)};
  struct Case {
    double rollRate;  // deg/s set before the frame
    double level0, level1;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {0.5, 0, 1}, {0.51, 0, 0}, {0.4, 0, 1}, {0.4, 0, 0}};
  for (const Case& c : cases) {
    v->SetAngularVel(_V(0, 0, c.rollRate / kDeg));
    w.sim->step();
    EXPECT_EQ(v->GetThrusterLevel(jet[0]), c.level0) << c.rollRate;
    EXPECT_EQ(v->GetThrusterLevel(jet[1]), c.level1) << c.rollRate;
  }
}

}  // namespace
