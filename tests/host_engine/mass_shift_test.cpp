// Mass bookkeeping, propellant and thruster definitions, ShiftCG and mesh slots.
#include "engine_fixture.h"

using namespace host;

TEST_F(EngineTest, MassChangesAtOnceAndTheDefaultTankFallsBackToTheFirstRemaining) {
  // Tank2 holds 100 of a 300 maximum. The start mass is 1000 + 500 + 100 = 1600.
  writeClass("Two", "Mass = 1000\nTank1 = 500\nTank2 = 300 100\n"
                    "Thruster1 = 0 0 0 0 0 1 1000 3000 1\nThruster2 = 0 0 0 0 0 1 1000 3000 2\nGroup_Main = 1 2\n");
  VESSEL* v = freeVessel("V", "Two", _V(1e12, 0, 0), _V(0, 0, 0));
  EXPECT_DOUBLE_EQ(v->GetMass(), 1600);
  // The mass follows at once, without a step: 2000 + 500 + 100 = 2600, and then 2750 after Tank2
  // is raised to 250.
  v->SetEmptyMass(2000);
  EXPECT_DOUBLE_EQ(v->GetMass(), 2600);
  PROPELLANT_HANDLE t1 = v->GetPropellantHandleByIndex(0), t2 = v->GetPropellantHandleByIndex(1);
  v->SetPropellantMass(t2, 250);
  EXPECT_DOUBLE_EQ(v->GetMass(), 2750);
  // GetFuelMass reads the default resource, which is the first tank here.
  EXPECT_DOUBLE_EQ(v->GetFuelMass(), 500);
  THRUSTER_HANDLE th1 = v->GetThrusterHandleByIndex(0);
  // The handle is taken by reference and cleared. The default then falls to Tank2: 250 of 300.
  v->DelPropellantResource(t1);
  EXPECT_EQ(t1, nullptr);
  EXPECT_DOUBLE_EQ(v->GetFuelMass(), 250);  // the first remaining resource is the default now
  EXPECT_DOUBLE_EQ(v->GetMaxFuelMass(), 300);
  EXPECT_EQ(v->GetThrusterResource(th1), nullptr);  // unlinked
  // A thruster without a tank gives nothing and its level falls to 0.
  v->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  sim().step();
  EXPECT_EQ(v->GetThrusterLevel(th1), 0.0);
  EXPECT_EQ(v->GetThrusterLevel(v->GetThrusterHandleByIndex(1)), 1.0);
  // Thruster 1 has no tank and drops to 0 while thruster 2 holds 1, so the group level is their
  // mean, 0.5.
  EXPECT_DOUBLE_EQ(v->GetThrusterGroupLevel(THGROUP_MAIN), 0.5);  // mean of the members
}

TEST_F(EngineTest, SingleStepLevelsLastOneStepAndAddUp) {
  writeClass("One", "Mass = 1000\nTank1 = 500\nThruster1 = 0 0 0 0 0 1 1000 3000 1\nGroup_Main = 1\n");
  VESSEL* v = freeVessel("V", "One", _V(1e12, 0, 0), _V(0, 0, 0));
  // Base 0.2 plus two one-step increments of 0.3 gives 0.8 for the next step only (800 N). After
  // that the level returns to 0.2 (200 N).
  v->SetThrusterGroupLevel(THGROUP_MAIN, 0.2);
  v->IncThrusterGroupLevel_SingleStep(THGROUP_MAIN, 0.3);
  v->IncThrusterGroupLevel_SingleStep(THGROUP_MAIN, 0.3);
  EXPECT_NEAR(v->GetThrusterGroupLevel(THGROUP_MAIN), 0.8, 1e-12);
  sim().step();
  VECTOR3 T;
  v->GetThrustVector(T);
  EXPECT_NEAR(T.z, 800, 1e-9);
  sim().step();
  v->GetThrustVector(T);
  EXPECT_NEAR(T.z, 200, 1e-9);
  // The sum 0.2 − 5 is clamped to 0 for one step instead of going negative.
  v->IncThrusterGroupLevel_SingleStep(THGROUP_MAIN, -5);  // clamped at 0, not below
  sim().step();
  v->GetThrustVector(T);
  EXPECT_EQ(T.z, 0.0);
}

TEST_F(EngineTest, ClearThrusterDefinitionsRemovesThrustersGroupsExhaustsAndStreams) {
  writeClass("One", "Mass = 1000\nTank1 = 500\nThruster1 = 0 0 0 0 0 1 1000 3000 1\nGroup_Main = 1\n");
  VESSEL* v = freeVessel("V", "One", _V(1e12, 0, 0), _V(0, 0, 0));
  THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(0);
  v->AddExhaust(th, 5, 1);
  EXPECT_NE(v->AddExhaustStream(th), nullptr);
  v->ClearThrusterDefinitions();
  EXPECT_EQ(v->GetThrusterCount(), 0u);
  EXPECT_EQ(v->GetThrusterGroupHandle(THGROUP_MAIN), nullptr);
  EXPECT_EQ(v->GetExhaustCount(), 0u);
  EXPECT_TRUE(V(v->GetHandle())->streams.empty());
  // The propellant resource survives the clear.
  EXPECT_EQ(v->GetPropellantCount(), 1u);
}

TEST_F(EngineTest, ShiftCGMovesTheFrameOriginWithoutMovingAnything) {
  writeClass("Shift", "Mass = 1000\nTank1 = 100\nThruster1 = 1 2 3 0 0 1 1000 3000 1\n"
                      "Attach1 = C 0 0 10 0 0 1 0 1 0 top\nMesh1 = stage1 0 0 -5\nMesh2 = stage2 0 0 7\n");
  writeClass("Top", "Mass = 10\nAttach1 = P 0 0 0 0 0 -1 0 1 0 base\n");
  VESSEL* v = freeVessel("V", "Shift", _V(1e9, 0, 0), _V(0, 0, 0), _V(0.4, 0.1, -0.7));
  VESSEL* top = freeVessel("Top", "Top", _V(1e9, 50, 0), _V(0, 0, 0));
  v->AttachChild(top->GetHandle(), v->GetAttachmentHandle(false, 0), top->GetAttachmentHandle(true, 0));
  THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(0);
  PSTREAM_HANDLE explicitStream = v->AddExhaustStream(th, _V(4, 4, 4));
  LightEmitter* light = v->AddPointLight(_V(0, 0, 1), 10, 0, 0, 0, {}, {}, {});
  VECTOR3 tdp0 = V(v->GetHandle())->tdp[0];
  VECTOR3 mesh1World, topPos;
  // This records where mesh slot 1 (Mesh2, at z = 7) is in the world, so the test can show that it
  // did not move.
  v->Local2Global(_V(0, 0, 7), mesh1World);
  top->GetGlobalPos(topPos);

  const VECTOR3 s = _V(0, 0, 3);
  v->ShiftCG(s);

  VECTOR3 ofs, pos, dir, rot;
  ASSERT_TRUE(v->GetMeshOffset(1, ofs));
  EXPECT_LT(dist(ofs, _V(0, 0, 4)), 1e-12);
  VECTOR3 now;
  v->Local2Global(ofs, now);
  EXPECT_LT(dist(now, mesh1World), 1e-6);  // the mesh did not move in the world
  v->GetThrusterRef(th, pos);
  EXPECT_LT(dist(pos, _V(1, 2, 0)), 1e-12);
  v->GetAttachmentParams(v->GetAttachmentHandle(false, 0), pos, dir, rot);
  EXPECT_LT(dist(pos, _V(0, 0, 7)), 1e-12);
  EXPECT_LT(dist(static_cast<PointLight*>(light)->pos, _V(0, 0, -2)), 1e-12);
  EXPECT_LT(dist(static_cast<host::PStream*>(explicitStream)->pos, _V(4, 4, 4)), 1e-12);  // stays
  EXPECT_LT(dist(V(v->GetHandle())->tdp[0], tdp0), 1e-12);                            // stays
  top->GetGlobalPos(now);
  EXPECT_LT(dist(now, topPos), 1e-6);  // the child did not jump
}

TEST_F(EngineTest, DeletedMeshSlotsKeepOtherIndices) {
  VESSEL* v = freeVessel("V", "Probe", _V(1e9, 0, 0), _V(0, 0, 0));
  UINT a = v->AddMesh("a"), b = v->AddMesh("b"), c = v->AddMesh("c");
  EXPECT_EQ((int)a, 0);
  EXPECT_EQ((int)c, 2);
  // Deleting b leaves a hole: the count stays 3, c keeps index 2, b's offset query fails, and the
  // next AddMesh reuses slot 1.
  ASSERT_TRUE(v->DelMesh(b));
  VECTOR3 ofs;
  EXPECT_FALSE(v->GetMeshOffset(b, ofs));
  EXPECT_TRUE(v->GetMeshOffset(c, ofs));
  EXPECT_EQ(v->GetMeshCount(), 3u);
  EXPECT_EQ(v->AddMesh("d"), b);  // the free slot is reused
  // An index that was never allocated is refused.
  EXPECT_FALSE(v->DelMesh(17));
}

// ClearMeshes(true), and the old form without an argument, keep the vessel's
// animations; ClearMeshes(false) deletes them with the meshes.
TEST_F(EngineTest, ClearMeshesKeepsTheAnimationsOnlyWhenAsked) {
  struct Case {
    const char* name;
    void (*clear)(VESSEL*);
    bool animationsKept;
  };
  const Case cases[] = {
      {"retain", [](VESSEL* v) { v->ClearMeshes(true); }, true},
      {"noArgument", [](VESSEL* v) { v->ClearMeshes(); }, true},
      {"delete", [](VESSEL* v) { v->ClearMeshes(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VESSEL* v = freeVessel(c.name, "Probe", _V(1e9, 0, 0), _V(0, 0, 0));
    // These are static so that the group array and the transform outlive each loop pass, because
    // the animation keeps a pointer to the component.
    static UINT grp[] = {0};
    static MGROUP_ROTATE rot(0, grp, 1, _V(0, 0, 0), _V(1, 0, 0), 1.0f);
    v->AddMesh("hull");
    UINT anim = v->CreateAnimation(0.25);
    ASSERT_TRUE(v->AddAnimationComponent(anim, 0, 1, &rot));
    c.clear(v);
    EXPECT_EQ(v->GetMeshCount(), 0u);
    // SetAnimation reports whether the animation still exists. A deleted one reads back as 0.
    EXPECT_EQ(v->SetAnimation(anim, 0.5), c.animationsKept);
    EXPECT_EQ(v->GetAnimation(anim), c.animationsKept ? 0.5 : 0.0);
  }
}

// The deprecated form of DelThrusterGroup clears the caller's handle; the
// current ones take it by value. The force queries say whether there is a force.
TEST_F(EngineTest, ThrusterGroupDeletionAndForceQueriesHaveTheirDeclaredForms) {
  VESSEL* v = freeVessel("V", "Probe", _V(7e6, 0, 0), _V(0, 7500, 0));
  PROPELLANT_HANDLE ph = v->CreatePropellantResource(100);
  THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100, ph, 3000);
  THGROUP_HANDLE g = v->CreateThrusterGroup(&th, 1, THGROUP_MAIN);
  THGROUP_HANDLE copy = g;
  // The two-argument form takes the handle by reference and nulls it, so deleting through the
  // saved copy then fails.
  EXPECT_TRUE(v->DelThrusterGroup(g, THGROUP_MAIN));
  EXPECT_EQ(g, nullptr);
  EXPECT_FALSE(v->DelThrusterGroup(copy));  // already gone
  g = v->CreateThrusterGroup(&th, 1, THGROUP_MAIN);
  // The boolean form also deletes the group's thrusters, which leaves the count at 0.
  EXPECT_TRUE(v->DelThrusterGroup(g, true));
  EXPECT_NE(g, nullptr);  // by value: the caller's handle stays as it was
  EXPECT_EQ(v->GetThrusterCount(), 0u);

  // A short run fills in the force state that the queries below report.
  run(0.1);
  VECTOR3 f;
  EXPECT_TRUE(v->GetWeightVector(f));  // in orbit: weight, no lift, no torque
  EXPECT_FALSE(v->GetLiftVector(f));
  EXPECT_FALSE(v->GetTorqueVector(f));
}
