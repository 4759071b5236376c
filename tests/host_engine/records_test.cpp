// How the engine keeps its per-vessel records: the pools that hand out
// vessel, tank and thruster records, and the cheap height above which the
// ground check needs no exact clearance.
#include <algorithm>
#include <set>

#include "engine_fixture.h"

using namespace host;

namespace {
struct Rec {
  double a[3];
};
using SmallPool = Pool<Rec, 4>;
}  // namespace

TEST(RecordPool, HandsOutInOrderReusesFreedPlacesAndRefillsFromTheStartOnceEmpty) {
  SmallPool& pool = SmallPool::get();
  std::vector<void*> got;
  for (int i = 0; i < 10; ++i) got.push_back(pool.take());  // three blocks of four
  EXPECT_EQ(std::set<void*>(got.begin(), got.end()).size(), got.size());
  for (int i = 1; i < 4; ++i) EXPECT_EQ(static_cast<char*>(got[i]) - static_cast<char*>(got[i - 1]), sizeof(Rec));

  // A freed place goes to the next record asked for, while others live.
  pool.give(got[5]);
  EXPECT_EQ(pool.take(), got[5]);

  // Everything freed: the first block is filled again from its start, in order.
  for (void* p : got) pool.give(p);
  EXPECT_EQ(pool.take(), got[0]);
  EXPECT_EQ(pool.take(), got[1]);
  pool.give(got[1]);
  pool.give(got[0]);
}

TEST_F(EngineTest, AVesselsTanksAndThrustersLieSideBySideInTheOrderMade) {
  writeClass("Twin", "Mass = 1000\nTank1 = 100\nTank2 = 200\nThruster1 = 0 0 -1 0 0 1 1000 3000 1\n"
                     "Thruster2 = 0 0 -1 0 0 1 1000 3000 2\nThruster3 = 0 0 -1 0 0 1 1000 3000 2\n");
  VESSEL* v = freeVessel("T", "Twin", _V(7e6, 0, 0), _V(0, 0, 7546));
  const VesselImpl* d = vesselImpl(v);
  ASSERT_EQ(d->props.size(), 2u);
  ASSERT_EQ(d->thrusters.size(), 3u);
  EXPECT_EQ(d->props[1].get() - d->props[0].get(), 1);
  for (size_t i = 1; i < d->thrusters.size(); ++i) EXPECT_EQ(d->thrusters[i].get() - d->thrusters[i - 1].get(), 1);
  // Deleted and made again, the thruster is still found by its new handle.
  THRUSTER_HANDLE th = v->GetThrusterHandleByIndex(1);
  v->DelThruster(th);
  THRUSTER_HANDLE again = v->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 500, v->GetPropellantHandleByIndex(0), 3000);
  EXPECT_EQ(v->GetThrusterCount(), 3u);
  EXPECT_DOUBLE_EQ(v->GetThrusterMax0(again), 500);
}

// The ground check first compares the height with a bound that must never be
// below the exact clearance, whatever the touchdown points and the centre of gravity.
TEST_F(EngineTest, ClearanceBoundIsNeverBelowTheClearance) {
  VESSEL* v = freeVessel("P", "Probe", _V(7e6, 0, 0), _V(0, 0, 7546));
  VesselImpl* d = vesselImpl(v);
  struct Case {
    const char* what;
    VECTOR3 p1, p2, p3;
    double cog;
  };
  const Case cases[] = {
      {"standard layout", {0, -2, 5}, {-3, -2, -4}, {3, -2, -4}, 0},
      {"long legs", {0, -50, 1}, {-1, -50, -1}, {1, -50, -1}, 0},
      {"tilted triangle", {1, -7, 3}, {-4, -1, -2}, {5, -3, -6}, 0},
      {"upside down", {0, 4, 5}, {3, 4, -4}, {-3, 4, -4}, 0},
      {"points in a line", {0, -3, 1}, {0, -3, 2}, {0, -3, 3}, 0},
      {"tiny triangle", {1e-7, -9, 0}, {0, -9, 1e-7}, {-1e-7, -9, 0}, 0},
      {"centre of gravity above the points", {0, -1, 1}, {-1, -1, -1}, {1, -1, -1}, 12},
      {"points far off the axis", {1e4, -1e4, 3e3}, {-2e4, 5e3, -1e4}, {7e3, -3e4, 2e4}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d->tdp[0] = c.p1;
    d->tdp[1] = c.p2;
    d->tdp[2] = c.p3;
    d->cogElev = c.cog;
    EXPECT_GE(d->clearanceBound(), d->clearance());
  }
}

// Long touchdown legs: the vessel comes to rest on their tips, not on its centre.
TEST_F(EngineTest, FallingVesselOnLongLegsRestsOnTheirTips) {
  writeClass("Strider", "Mass = 1000\nTouchdownPoints = 0 -40 1  -1 -40 -1  1 -40 -1\n");
  // Its +y (the legs' up) along the radial +x.
  const VECTOR3 r = _V(planet::kRadius + 60, 0, 0);
  VESSEL* v = freeVessel("S", "Strider", r, planet::surfaceVel(r), _V(0, 0, -PI / 2));
  double lowest = v->GetAltitude();
  for (int i = 0; i < 500; ++i) {
    sim().step();
    lowest = std::min(lowest, v->GetAltitude());
  }
  EXPECT_EQ(v->GetFlightStatus() & 1, 1u);
  EXPECT_NEAR(v->GetAltitude(), 40, 1e-6);
  EXPECT_GT(lowest, 40 - 1e-6);  // never below the tips, not even for a frame
}
