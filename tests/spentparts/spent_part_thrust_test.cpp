// What pushes a spent part clear: thrust vectors, burn times, the booster
// pairs' mirror symmetry and the classes served by a module of another name.
#include <cmath>
#include <vector>

#include "spent_part_sim.h"

using spentparts_test::impl;
using spentparts_test::SpentPartWorld;
using testworld::expectNear;

namespace {

// One row per class: the vessel's total thrust once every thruster burns, and the expected burn
// time of each thruster; the size of burnTimes must equal the class's thruster count (checked
// below), so an empty list means an inert part with zero thrust.
struct BurnCase {
  const char* cls;
  VECTOR3 thrust;                 // vessel frame, while everything burns [N]
  std::vector<double> burnTimes;  // per thruster, in creation order [s]
};

}  // namespace

TEST(SpentPartThrust, ThrustAndBurnTimesFollowTanksAndRatings) {
  // Burn time = tank mass x isp / thrust of the thrusters sharing the tank.
  const double liquidSep = 1300 * 300 / (149500.0 + 149000.0);
  const double otherSep = 1300 * 300 / (150000.0 + 149000.0);
  // 1000 x 2837.1736 / 440000 ≈ 6.45 s, the longest burn, still inside the 8 s flown below.
  const double residual = 1000 * 2837.1736 / 440000;
  // The x components add the two separation motors and 1.5 MN; the two halves of a booster pair
  // differ only in the sign of x, and z carries the 440 kN residual motor.
  const BurnCase cases[] = {
      {"Ts1smbstII_1", _V(-(149500 + 149000 + 1500000.0), 0, 440000), {residual, liquidSep, liquidSep, 5}},
      {"Ts1smbstII_2", _V(149500 + 149000 + 1500000.0, 0, 440000), {residual, liquidSep, liquidSep, 5}},
      {"T_SRB_2", _V(150000 + 149000 + 1500000.0, 0, 440000), {residual, otherSep, otherSep, 5}},
      {"Ts1sm", _V(0, 0, -100000), {3}},
      {"Tfairing1_1", _V(300, 0, 0), {1}},
      {"Tfairing3custom_2", _V(-300, 0, 0), {1}},
      {"QMS_Interstage", _V(0, 0, 0), {}},
  };
  const double dt = 0.05;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    // A fresh world per case, so every part is named "part" without clashing.
    SpentPartWorld w(dt);
    VESSEL* v = w.create("part", std::string("TALVOR\\") + c.cls, SpentPartWorld::freeFlight(50000, _V(0, 0, 0)));
    ASSERT_TRUE(v);
    ASSERT_EQ(v->GetThrusterCount(), c.burnTimes.size());
    // Levels are set at the end of the first step and act from the second on.
    w.sim->step();
    w.sim->step();
    VECTOR3 T;
    v->GetThrustVector(T);
    // Relative tolerance, so that the all-zero case of the inert part still gets an absolute 1e-6.
    expectNear(T, c.thrust, 1e-6 * (1 + length(c.thrust)), "thrust vector");

    // -1 marks a tank not yet found empty; t is the time already flown, because the two steps
    // above come first.
    std::vector<double> emptyAt(c.burnTimes.size(), -1);
    for (double t = 2 * dt; t < 8; t += dt) {
      for (size_t i = 0; i < emptyAt.size(); ++i) {
        THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(i);
        // The tank is looked up through the thruster, so thrusters that share a tank get the same
        // time.
        if (emptyAt[i] < 0 && v->GetPropellantMass(v->GetThrusterResource(th)) <= 0) emptyAt[i] = t;
      }
      w.sim->step();
    }
    for (size_t i = 0; i < emptyAt.size(); ++i)
      EXPECT_NEAR(emptyAt[i], dt + c.burnTimes[i], 1.5 * dt) << "thruster " << i << " burn-out";
  }
}

TEST(SpentPartThrust, BoosterPairsAreMirrorImagesInX) {
  const char* const pairs[][2] = {
      {"Ts1smbstII_1", "Ts1smbstII_2"}, {"Rs1bst_1", "Rs1bst_2"}, {"T_SRB_1", "T_SRB_2"}};
  const size_t flames[] = {10, 11, 1};
  SpentPartWorld w;
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(pairs[p][0]);
    VESSEL* a = w.create(pairs[p][0], std::string("TALVOR\\") + pairs[p][0], SpentPartWorld::freeFlight(50000, _V(0, 0, 0)));
    // Both halves of a pair stay in one world, so each needs its own name.
    VESSEL* b = w.create(pairs[p][1], std::string("TALVOR\\") + pairs[p][1], SpentPartWorld::freeFlight(50100, _V(0, 0, 0)));
    ASSERT_TRUE(a && b);
    // Thrusters are matched by index, so both halves must create them in the same order.
    ASSERT_EQ(a->GetThrusterCount(), b->GetThrusterCount());
    for (DWORD i = 0; i < a->GetThrusterCount(); ++i) {
      THRUSTER_HANDLE ta = a->GetThrusterHandleByIndex(i), tb = b->GetThrusterHandleByIndex(i);
      VECTOR3 pa, pb, da, db;
      a->GetThrusterRef(ta, pa);
      b->GetThrusterRef(tb, pb);
      a->GetThrusterDir(ta, da);
      b->GetThrusterDir(tb, db);
      // Mirroring in x negates x and keeps y and z.
      expectNear(pa, _V(-pb.x, pb.y, pb.z), 1e-12, "thruster position");
      expectNear(da, _V(-db.x, db.y, db.z), 1e-12, "thruster direction");
      EXPECT_EQ(a->GetThrusterMax0(ta), b->GetThrusterMax0(tb));
    }
    const auto& ea = impl(a)->exhausts;
    const auto& eb = impl(b)->exhausts;
    ASSERT_EQ(ea.size(), flames[p]);
    ASSERT_EQ(eb.size(), flames[p]);
    VECTOR3 sepDir;
    // Thruster 1 is the forward separation motor that every flame of the part is bound to.
    a->GetThrusterDir(a->GetThrusterHandleByIndex(1), sepDir);
    for (size_t i = 0; i < ea.size(); ++i) {
      expectNear(ea[i].pos, _V(-eb[i].pos.x, eb[i].pos.y, eb[i].pos.z), 1e-12, "flame position");
      expectNear(ea[i].dir, _V(-eb[i].dir.x, eb[i].dir.y, eb[i].dir.z), 1e-12, "flame direction");
      EXPECT_EQ(ea[i].lscale, eb[i].lscale);
      EXPECT_EQ(ea[i].wscale, eb[i].wscale);
      // Flames sit on the forward separation motor and point against its thrust.
      EXPECT_EQ(ea[i].th, impl(a)->thrusters[1].get());
      EXPECT_LT(dotp(ea[i].dir, sepDir), 0) << "flame " << i;
    }
    ASSERT_EQ(impl(a)->streams.size(), 1u);
    ASSERT_EQ(impl(b)->streams.size(), 1u);
    const auto& sa = *impl(a)->streams[0];
    const auto& sb = *impl(b)->streams[0];
    expectNear(sa.pos, _V(-sb.pos.x, sb.pos.y, sb.pos.z), 1e-12, "contrail position");
    // The one contrail rides on thruster 0, the residual motor.
    EXPECT_EQ(sa.th, impl(a)->thrusters[0].get());
    EXPECT_EQ(sa.spec.lifetime, sb.spec.lifetime);
  }
  // The Rs1 upper cluster draws its third nozzle twice.
  const auto& rs1 = impl(oapiGetVesselInterface(oapiGetVesselByName("Rs1bst_1")))->exhausts;
  // Tolerance 0 demands the exact same position for flames 2 and 4.
  expectNear(rs1[2].pos, rs1[4].pos, 0, "repeated Rs1 flame");
}

TEST(SpentPartThrust, ClassesWithoutTheirOwnModuleAreServedByTheFittingOne) {
  struct Served {
    const char* cls;
    double emptyMass;
    VECTOR3 thrustDir;  // of the one thruster; zero: inert
    // Expected radius and z of the retro ring; a radius of 0 means the part has no flames.
    double ringRadius, ringZ;  // retro ring flames; 0: none
  };
  const Served cases[] = {
      {"Talvor_s1", 36490, _V(0, 0, -1), 4, 20.5},       {"Talvor_L_s1", 36490, _V(0, 0, -1), 4, 20.5},
      {"Talvor_S_s1", 36490, _V(0, 0, -1), 3.2, 18.3},   {"Talvor_s3c", 36490, _V(0, 0, 0), 0, 0},
      {"Tfairing3_1", 1050, _V(1, 0, 0), 0, 0},          {"Tfairing3short_2", 1050, _V(-1, 0, 0), 0, 0},
  };
  SpentPartWorld w;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    VESSEL* v = w.create(c.cls, std::string("TALVOR\\") + c.cls, SpentPartWorld::freeFlight(50000, _V(0, 0, 0)));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetEmptyMass(), c.emptyMass);
    // A zero direction marks an inert part, which must have no thrusters at all.
    if (length(c.thrustDir) == 0) {
      EXPECT_EQ(v->GetThrusterCount(), 0u);
      continue;
    }
    ASSERT_EQ(v->GetThrusterCount(), 1u);
    VECTOR3 d;
    v->GetThrusterDir(v->GetThrusterHandleByIndex(0), d);
    expectNear(d, c.thrustDir, 1e-12, "thrust direction");
    const auto& ex = impl(v)->exhausts;
    if (c.ringRadius == 0) {
      EXPECT_TRUE(ex.empty());
      continue;
    }
    // Each ring has 16 flames, all at ringRadius from the z axis and at z = ringZ.
    ASSERT_EQ(ex.size(), 16u);
    for (const auto& e : ex) {
      EXPECT_NEAR(std::hypot(e.pos.x, e.pos.y), c.ringRadius, 1e-9);
      EXPECT_EQ(e.pos.z, c.ringZ);
    }
  }
}
