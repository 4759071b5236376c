// Life of a spent part: it burns from its first step and is gone on the first
// step that finds it below 100 m.
#include <cmath>
#include <vector>

#include "spent_part_sim.h"

using spentparts_test::SpentPartWorld;

namespace {

// Every class path under which launchers and scenarios create spent parts,
// including the ones served by a module of another name.
const char* const kAllClasses[] = {
    "Ts1smbstII_1", "Ts1smbstII_2", "Rs1bst_1",    "Rs1bst_2",          "T_SRB_1",
    "T_SRB_2",      "TalvorS_s1",   "Ts1sm",       "Talvor_H_s1",       "Talvor_s2",
    "Talvor_s3",    "QMS_Interstage", "Tfairing1_1", "Tfairing1_2",     "Tfairing3_2",
    "Tfairing3short_1", "Tfairing3custom_1", "Tfairing3custom_2", "Talvor_s1", "Talvor_L_s1",
    "Talvor_S_s1",  "Talvor_s3c",   "Tfairing3_1", "Tfairing3short_2",
};

}  // namespace

TEST(SpentPartLife, FallingBoosterBurnsAndGoesOnFirstStepBelow100m) {
  SpentPartWorld w(0.05);
  VESSEL* v = w.create("Rs1bst_1", "TALVOR\\Rs1bst_1", SpentPartWorld::freeFlight(150, _V(0, 0, -20)));
  ASSERT_TRUE(v);
  ASSERT_EQ(v->GetPropellantCount(), 3u);
  std::vector<double> full;
  for (DWORD i = 0; i < 3; ++i) full.push_back(v->GetPropellantMass(v->GetPropellantHandleByIndex(i)));

  std::vector<double> alt = {v->GetAltitude()};
  std::vector<double> tank(3);
  bool gone = false;
  for (int k = 1; k <= 400 && !gone; ++k) {
    w.sim->step();
    if (!SpentPartWorld::exists("Rs1bst_1")) {
      gone = true;
      // The step that removed it is the one that took it below 100 m: the
      // last altitude seen was still above, and the motion of the last steps
      // carried on for one more step lands below.
      ASSERT_GE(alt.size(), 3u);
      size_t n = alt.size();
      double predicted = 3 * alt[n - 1] - 3 * alt[n - 2] + alt[n - 3];
      EXPECT_GE(alt[n - 1], 100.0);
      EXPECT_LT(predicted, 100.0 + 0.01) << "removed at step " << k << " from " << alt[n - 1] << " m";
      break;
    }
    double a = v->GetAltitude();
    EXPECT_GE(a, 100.0) << "still flying below 100 m at step " << k;
    alt.push_back(a);
    if (k == 1) {
      for (DWORD i = 0; i < v->GetThrusterCount(); ++i)
        EXPECT_EQ(v->GetThrusterLevel(v->GetThrusterHandleByIndex(i)), 1.0) << "thruster " << i;
    }
    for (DWORD i = 0; i < 3; ++i) tank[i] = v->GetPropellantMass(v->GetPropellantHandleByIndex(i));
  }
  ASSERT_TRUE(gone) << "never removed";
  EXPECT_GT(alt.size(), 10u) << "it fell through 50 m too fast to show the burn";
  // Residual and kick motors were burning all the way down; the separation
  // motors (1.3 s) have burnt out.
  EXPECT_LT(tank[0], full[0] - 100);
  EXPECT_EQ(tank[1], 0.0);
  EXPECT_LT(tank[2], full[2] - 100);

  bool deletedEvent = false;
  for (const auto& e : w.sim->events())
    if (e.kind == host::Event::VesselDeleted && e.who == "Rs1bst_1") deletedEvent = true;
  EXPECT_TRUE(deletedEvent);
}

TEST(SpentPartLife, EveryClassGoesAtFirstStepBelow100mAndStaysAbove) {
  SpentPartWorld w(0.05);
  for (const char* cls : kAllClasses) {
    std::string c = std::string("TALVOR\\") + cls;
    ASSERT_TRUE(w.create(std::string("low_") + cls, c, SpentPartWorld::freeFlight(99, _V(0, 0, 0)))) << cls;
    ASSERT_TRUE(w.create(std::string("high_") + cls, c, SpentPartWorld::freeFlight(5000, _V(0, 0, 0)))) << cls;
  }
  w.sim->step();
  for (const char* cls : kAllClasses) {
    EXPECT_FALSE(SpentPartWorld::exists(std::string("low_") + cls)) << cls << " created at 99 m survived";
    EXPECT_TRUE(SpentPartWorld::exists(std::string("high_") + cls)) << cls << " at 5 km was removed";
  }
}
