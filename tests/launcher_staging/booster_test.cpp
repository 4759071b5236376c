// Strap-on boosters: dropped when their common tank falls below 10 kg, with the
// core set to full throttle; boosters that never burned go with the first stage.
#include "staging_world.h"

using staging_test::World;
using namespace testworld;

namespace {

struct BoosterCase {
  const char* cls;
  double dryMass;  // kg
  double tankMax;  // kg, the boosters' common tank
  const char* name[2];
  const char* boosterClass[2];
  VECTOR3 pos[2];  // launcher frame at the drop
};

const BoosterCase kCases[] = {
    {"Talvor_M", 69380, 890000, {"Ts1smbstII_2", "Ts1smbstII_1"}, {"TALVOR\\Ts1smbstII_2", "TALVOR\\Ts1smbstII_1"},
     {{7.135, 0, -5.886}, {-7.135, 0, -5.886}}},
    {"Talvor_H", 107840, 955490, {"Rs1bst_2", "Rs1bst_1"}, {"TALVOR\\Rs1bst_2", "TALVOR\\Rs1bst_1"},
     {{6.3, 0, 0.535}, {-6.3, 0, 0.535}}},
};

// The booster tank is the last resource the scenario load creates.
PROPELLANT_HANDLE boosterTank(VESSEL* l) { return l->GetPropellantHandleByIndex(l->GetPropellantCount() - 1); }

}  // namespace

class Boosters : public ::testing::TestWithParam<BoosterCase> {};

TEST_P(Boosters, SeparateBelowTenKilogramsWithTheCoreAtFullThrottle) {
  const BoosterCase& c = GetParam();
  World w(0.02);
  VESSEL* l = w.flyLauncher(c.cls, 40000, 1200, "  STAGE 0\n  FAIRINGON 1\n  MET 120\n  BOOSTERS\n");
  ASSERT_TRUE(l);
  PROPELLANT_HANDLE tank = boosterTank(l);
  ASSERT_TRUE(tank);
  ASSERT_EQ(l->GetPropellantMaxMass(tank), c.tankMax);
  const double empty = l->GetEmptyMass();
  l->SetThrusterGroupLevel(THGROUP_MAIN, 0.5);  // boosters stay unlit below 0.8

  l->SetPropellantMass(tank, 10);
  for (int i = 0; i < 5; ++i) w.sim->step();
  EXPECT_FALSE(vessel(c.name[0])) << "10 kg is not below 10 kg";
  EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 0.5);

  l->SetPropellantMass(tank, 9.99);
  w.sim->step();
  for (int i = 0; i < 2; ++i) {
    VESSEL* b = vessel(c.name[i]);
    ASSERT_TRUE(b) << c.name[i];
    EXPECT_STREQ(b->GetClassName(), c.boosterClass[i]);
    expectNear(localPos(l, b), c.pos[i], 1e-4, c.name[i]);
    expectNear(localVel(l, b), _V(0, 0, 0), 1e-6, c.name[i]);
  }
  EXPECT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 1);
  EXPECT_DOUBLE_EQ(l->GetEmptyMass(), empty - c.dryMass);
  for (DWORD i = 0; i < l->GetPropellantCount(); ++i)
    EXPECT_NE(l->GetPropellantMaxMass(l->GetPropellantHandleByIndex(i)), c.tankMax) << "booster tank kept";
  int cues = 0;
  for (auto [t, slot] : w.plays("L")) cues += slot == 5;
  EXPECT_EQ(cues, 1);

  // Nothing is dropped twice.
  for (int i = 0; i < 10; ++i) w.sim->step();
  EXPECT_EQ(w.sim->vessels().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Variants, Boosters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.cls); });

TEST(BoostersNeverLit, GoWithTheFirstStage) {
  World w(0.02);
  VESSEL* l = w.flyLauncher("Talvor_H", 40000, 1200, "  STAGE 0\n  FAIRINGON 1\n  MET 120\n  BOOSTERS\n");
  ASSERT_TRUE(l);
  l->SetPropellantMass(l->GetPropellantHandleByIndex(0), 0);
  while (!vessel("Ts1") && w.sim->simTime() < 5) w.sim->step();
  ASSERT_TRUE(vessel("Ts1"));
  EXPECT_TRUE(vessel("Rs1bst_1"));
  EXPECT_TRUE(vessel("Rs1bst_2"));
  // The second stage carries neither booster mass nor booster tank.
  EXPECT_DOUBLE_EQ(l->GetEmptyMass(), 21755 + 3500);
  for (DWORD i = 0; i < l->GetPropellantCount(); ++i)
    EXPECT_NE(l->GetPropellantMaxMass(l->GetPropellantHandleByIndex(i)), 955490);
  for (int i = 0; i < 10; ++i) w.sim->step();
  EXPECT_EQ(w.sim->vessels().size(), 4u);
}
