// A saved and reloaded spent part: tanks as they were, and no mesh of the
// launcher's on a custom fairing half.
#include <unistd.h>

#include "spent_part_sim.h"

using spentparts_test::SpentPartWorld;

TEST(SpentPartScenario, ReloadKeepsSpentTanksAndDropsTheLauncherMesh) {
  std::string saved;
  double tanks[3];
  {
    SpentPartWorld w(0.05);
    VESSEL* bst = w.create("Ts1smbstII_2", "TALVOR\\Ts1smbstII_2", SpentPartWorld::freeFlight(60000, _V(0, 0, 0)));
    VESSEL* half =
        w.create("Tfairingcustom_1", "TALVOR\\Tfairing3custom_1", SpentPartWorld::freeFlight(60000, _V(30, 0, 0)));
    ASSERT_TRUE(bst && half);
    EXPECT_EQ(half->GetMeshCount(), 0u);
    // As the launcher does right after releasing the half.
    half->AddMesh("TALVOR\\Tfairing2M_1");
    EXPECT_EQ(half->GetMeshCount(), 1u);
    for (int i = 0; i < 40; ++i) w.sim->step();  // 2 s: separation motors spent, kick half way
    for (DWORD i = 0; i < 3; ++i) tanks[i] = bst->GetPropellantMass(bst->GetPropellantHandleByIndex(i));
    ASSERT_EQ(tanks[1], 0.0);
    ASSERT_GT(tanks[2], 0.0);
    // Outside the run folder, which goes with this world.
    saved = (std::filesystem::temp_directory_path() / ("spentparts_reload_" + std::to_string(getpid()) + ".scn"))
                .string();
    std::string err;
    ASSERT_TRUE(w.sim->saveScenario(saved, &err)) << err;
  }
  SpentPartWorld w(0.05);
  host::InputError err;
  ASSERT_TRUE(w.sim->loadScenario(saved, &err)) << err.what();
  std::filesystem::remove(saved);
  VESSEL* bst = oapiGetVesselInterface(oapiGetVesselByName("Ts1smbstII_2"));
  VESSEL* half = oapiGetVesselInterface(oapiGetVesselByName("Tfairingcustom_1"));
  ASSERT_TRUE(bst && half);
  EXPECT_EQ(half->GetMeshCount(), 0u);
  for (DWORD i = 0; i < 3; ++i)
    EXPECT_NEAR(bst->GetPropellantMass(bst->GetPropellantHandleByIndex(i)), tanks[i], 1e-6) << "tank " << i;
  // The spent separation motors stay out; the others burn on.
  w.sim->step();
  w.sim->step();
  VECTOR3 T;
  bst->GetThrustVector(T);
  EXPECT_NEAR(T.x, 1500000, 1e-3);
  EXPECT_NEAR(T.z, 440000, 1e-3);
}
