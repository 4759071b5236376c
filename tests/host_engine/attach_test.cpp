// Attachments: placement, rigid carriage without mass or forces, release
// velocities, freeing on point or vessel deletion, scenario links.
#include "engine_fixture.h"

using namespace host;

namespace {
// The parent weighs 5000 kg dry plus a 2000 kg tank, which is the 7000 kg start mass the mass test
// uses. Its two "C" points are the ones that take a child: "top" at z = 5 facing +z with rot +y,
// and "side" at x = 2 facing +x.
const char* kParent =
    "Mass = 5000\nInertia = 4 4 2\nTank1 = 2000\nThruster1 = 0 0 -3 0 0 1 50000 3000 1\nGroup_Main = 1\n"
    "Attach1 = C 0 0 5 0 0 1 0 1 0 top\nAttach2 = C 2 0 0 1 0 0 0 0 1 side\n";
// The child's single "P" point sits at its tail (z = -2, facing -z, rot +x). Its own 20000 N
// engine lets the tests show that it neither pushes the parent nor stays bound once released.
const char* kChild =
    "Mass = 500\nInertia = 1 1 1\nTank1 = 100\nThruster1 = 0 0 0 0 0 1 20000 3000 1\nGroup_Main = 1\n"
    "Attach1 = P 0 0 -2 0 0 -1 1 0 0 base\n";

// Maps a vessel-local point to global coordinates, translation included.
VECTOR3 gp(VESSEL* v, const VECTOR3& local) {
  VECTOR3 g;
  v->Local2Global(local, g);
  return g;
}
// Rotates a vessel-local direction into the global frame without translating it.
VECTOR3 gd(VESSEL* v, const VECTOR3& local) {
  VECTOR3 g;
  v->GlobalRot(local, g);
  return g;
}
}  // namespace

class Attach : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    writeClass("Parent", kParent);
    writeClass("Child", kChild);
  }
  VESSEL* P;
  VESSEL* C;
  // The child is created 100 m away, but attaching snaps it onto P's top point, so its starting
  // place does not matter. The default position is far from the planet, so gravity stays out of
  // the velocity checks.
  void make(const VECTOR3& pos = _V(1e12, 0, 0)) {
    P = freeVessel("P", "Parent", pos, _V(0, 0, 0), _V(0.3, -0.2, 0.5));
    C = freeVessel("C", "Child", pos + _V(100, 0, 0), _V(0, 0, 0));
    ASSERT_TRUE(P->AttachChild(C->GetHandle(), P->GetAttachmentHandle(false, 0), C->GetAttachmentHandle(true, 0)));
  }
};

TEST_F(Attach, ChildIsPlacedOnThePointAndCarriedRigidly) {
  make();
  auto check = [&] {
    // The child's tail point coincides with the parent's top point.
    EXPECT_LT(dist(gp(P, _V(0, 0, 5)), gp(C, _V(0, 0, -2))), 1e-6);
    EXPECT_LT(dist(gd(P, _V(0, 0, 1)), -gd(C, _V(0, 0, -1))), 1e-9);  // dirs opposite
    // The parent point's rot (+y) lines up with the child point's rot (+x).
    EXPECT_LT(dist(gd(P, _V(0, 1, 0)), gd(C, _V(1, 0, 0))), 1e-9);    // rots aligned
  };
  check();
  EXPECT_EQ(P->GetAttachmentStatus(P->GetAttachmentHandle(false, 0)), C->GetHandle());
  EXPECT_EQ(C->GetAttachmentStatus(C->GetAttachmentHandle(true, 0)), P->GetHandle());
  P->SetAngularVel(_V(0.1, 0.05, -0.2));
  P->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  run(10);
  check();
}

TEST_F(Attach, ChildAddsNeitherMassNorForce) {
  make();
  P->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  C->SetThrusterGroupLevel(THGROUP_MAIN, 1);  // must not push the parent
  run(2);
  VECTOR3 v;
  P->GetGlobalVel(v);
  // m0 counts only the parent (5000 + 2000); the child's 600 kg is left out. mdot = 50000 / 3000 ≈
  // 16.67 kg/s, so after 2 s m1 ≈ 6966.7 kg and the rocket equation gives about 14.3 m/s.
  double m0 = 7000, mdot = 50000 / 3000.0, m1 = m0 - mdot * 2;
  EXPECT_NEAR(length(v), 3000 * std::log(m0 / m1), 1e-3);
  EXPECT_NEAR(P->GetMass(), m1, 1e-6);
}

TEST_F(Attach, DetachChildAddsParentVelocityRotationAndPush) {
  make();
  P->SetAngularVel(_V(0, 0.2, 0));
  sim().step();
  VECTOR3 vp, cg, pg, w;
  P->GetGlobalVel(vp);
  P->GetAngularVel(w);
  C->GetGlobalPos(cg);
  P->GetGlobalPos(pg);
  VECTOR3 relLocal;
  P->Global2Local(cg, relLocal);
  // The expected release velocity is the parent's velocity, plus relLocal × w rotated to global
  // (the spin term), plus 2 m/s along the top point's direction.
  VECTOR3 expect = vp + gd(P, crossp(relLocal, w)) + gd(P, _V(0, 0, 1)) * 2.0;
  ASSERT_TRUE(P->DetachChild(P->GetAttachmentHandle(false, 0), 2.0));
  VECTOR3 vc;
  C->GetGlobalVel(vc);
  EXPECT_LT(dist(vc, expect), 1e-3);  // far out, positions carry about 1e-4 m of rounding
  EXPECT_EQ(P->GetAttachmentStatus(P->GetAttachmentHandle(false, 0)), nullptr);
  // The freed child now flies on its own.
  C->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  run(1);
  C->GetGlobalVel(vc);
  // The child's 20000 N on about 600 kg gives roughly 33 m/s² for 1 s, well past the 10 m/s bound.
  EXPECT_GT(length(vc - expect), 10.0);
}

TEST_F(Attach, DeletingThePointOrTheParentFreesTheChildWithoutPush) {
  make();
  P->SetAngularVel(_V(0, 0, 0));
  // Removing the child's own point breaks the link from both sides and adds no push, so the two
  // velocities stay equal.
  ASSERT_TRUE(C->DelAttachment(C->GetAttachmentHandle(true, 0)));
  EXPECT_EQ(P->GetAttachmentStatus(P->GetAttachmentHandle(false, 0)), nullptr);
  VECTOR3 vc, vp;
  C->GetGlobalVel(vc);
  P->GetGlobalVel(vp);
  EXPECT_LT(dist(vc, vp), 1e-12);

  // A second child on the side point; the parent goes away at the end of the frame.
  VESSEL* c2 = freeVessel("C2", "Child", _V(1e12, 500, 0), _V(0, 0, 0));
  ASSERT_TRUE(P->AttachChild(c2->GetHandle(), P->GetAttachmentHandle(false, 1), c2->GetAttachmentHandle(true, 0)));
  OBJHANDLE hc2 = c2->GetHandle();
  // Deletion is deferred. The vessel and its link survive until the step below ends the frame.
  oapiDeleteVessel(P->GetHandle());
  EXPECT_TRUE(oapiIsVessel(P->GetHandle()));  // still there until the frame ends
  sim().step();
  EXPECT_EQ(oapiGetVesselByName("P"), nullptr);
  ASSERT_TRUE(oapiIsVessel(hc2));
  EXPECT_EQ(c2->GetAttachmentStatus(c2->GetAttachmentHandle(true, 0)), nullptr);
}

TEST_F(Attach, ChildReportsItsParentsStatusAltitudePitchAndBank) {
  // The pad's point stands 10 m above its origin facing up. The rocket's point is at its tail
  // facing -z, so the rocket stands nose-up.
  writeClass("Pad", "Mass = 100000\nCOG_Elev = 5\nAttach1 = C 0 10 0 0 1 0 0 0 1 pad\n");
  writeClass("Rocket", "Mass = 1000\nAttach1 = P 0 0 -10 0 0 -1 1 0 0 pad\n");
  VESSEL* pad = landedVessel("Pad", "Pad", -80, 28, 0);
  VESSEL* rk = freeVessel("Rocket", "Rocket", _V(1e8, 0, 0), _V(0, 0, 0));
  ASSERT_TRUE(pad->AttachChild(rk->GetHandle(), pad->GetAttachmentHandle(false, 0), rk->GetAttachmentHandle(true, 0)));
  run(10);
  VESSELSTATUS2 vs{};
  vs.version = 2;
  rk->GetStatusEx(&vs);
  // Status 1 is landed, reported from the parent, since the rocket never touched the ground
  // itself.
  EXPECT_EQ(vs.status, 1);
  EXPECT_EQ(rk->GetFlightStatus() & 1, 1u);
  EXPECT_DOUBLE_EQ(rk->GetAltitude(), pad->GetAltitude());
  EXPECT_DOUBLE_EQ(rk->GetPitch(), pad->GetPitch());
  EXPECT_DOUBLE_EQ(rk->GetBank(), pad->GetBank());
  // Standing on its tail on the pad: its nose points up.
  VECTOR3 nose, up;
  rk->GlobalRot(_V(0, 0, 1), nose);
  rk->GetGlobalPos(up);
  EXPECT_GT(dotp(nose, unit(up)), 0.999999);
}
