// What the host keeps beside the vessel list so that a step costs the same per
// vessel however many there are: the tables of handles and names, and the air
// worked out at the end of the last step. Each must follow every change.
#include <cmath>

#include "atmosphere.h"
#include "engine_fixture.h"

using StepCaches = EngineTest;

TEST_F(StepCaches, HandlesAndNamesFollowVesselsComingAndGoing) {
  VESSEL* a = freeVessel("Alpha", "Probe", _V(7e6, 0, 0), _V(0, 0, 7546));
  VESSEL* b = freeVessel("Beta", "Probe", _V(0, 0, 7e6), _V(7546, 0, 0));
  const OBJHANDLE ha = a->GetHandle(), hb = b->GetHandle();
  EXPECT_EQ(oapiGetVesselByName("aLPHA"), ha);
  EXPECT_EQ(oapiGetVesselInterface(hb), b);
  EXPECT_FALSE(oapiIsVessel(oapiGetGbodyByName("Earth")));

  // A name is taken whatever its case; a vessel that fails to be made leaves
  // neither its name nor its handle behind.
  writeClass("Broken", "Mass = heavy\n");
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(0, 7e6, 0);
  host::InputError err;
  EXPECT_EQ(sim().createVessel("ALPHA", "Probe", vs, &err), nullptr);
  EXPECT_EQ(sim().createVessel("Gamma", "Broken", vs, &err), nullptr);
  EXPECT_EQ(oapiGetVesselByName("Gamma"), nullptr);
  EXPECT_EQ(oapiGetVesselCount(), 2u);

  // Deletion takes effect at the end of the frame, and then the name is free.
  oapiDeleteVessel(ha, nullptr);
  EXPECT_TRUE(oapiIsVessel(ha));
  run(0.02);
  EXPECT_FALSE(oapiIsVessel(ha));
  EXPECT_EQ(oapiGetVesselInterface(ha), nullptr);
  EXPECT_EQ(oapiGetVesselByName("Alpha"), nullptr);
  EXPECT_EQ(oapiGetVesselByName("beta"), hb);
  VESSEL* again = freeVessel("alpha", "Probe", _V(7e6, 0, 0), _V(0, 0, 7546));
  EXPECT_EQ(oapiGetVesselByName("ALPHA"), again->GetHandle());

  // A load that fails empties the world: no old handle or name is honoured.
  EXPECT_FALSE(sim().loadScenario((world_.dir / "no such.scn").string(), &err));
  EXPECT_FALSE(oapiIsVessel(hb));
  EXPECT_EQ(oapiGetVesselByName("Beta"), nullptr);
  EXPECT_EQ(oapiGetVesselCount(), 0u);
}

// The air of the last step's end is used again for the next step's forces only
// while the vessel has not moved; moved in between (as a module may move it),
// the next step's drag is that of the air where it is now.
TEST_F(StepCaches, AVesselMovedBetweenStepsMeetsTheAirWhereItIsNow) {
  writeClass("Dart", "Mass = 1000\nSize = 2\nInertia = 2 2 2\nCrossSections = 4 4 4\nCW = 0.3 0.5 1.2 1.2\n");
  const double r = host::planet::kRadius + 30000;
  VESSEL* v = freeVessel("Dart", "Dart", _V(r, 0, 0), _V(0, 0, r * host::planet::kOmega + 300));
  run(0.02);
  host::VesselImpl* d = host::V(v->GetHandle());
  d->pos = d->pos * ((host::planet::kRadius + 5000) / length(d->pos));

  const VECTOR3 air = tmul(d->R, d->vel - host::planet::surfaceVel(d->pos));
  const VECTOR3 u = unit(air);
  const double q = 0.5 * host::atmosphere(d->altitude()).rho * dotp(air, air);
  const double k = (u.z > 0 ? d->cwZpos : d->cwZneg) * d->cs.z * std::abs(u.z) + d->cwX * d->cs.x * std::abs(u.x) +
                   d->cwY * d->cs.y * std::abs(u.y);
  sim().step();
  VECTOR3 drag;
  v->GetDragVector(drag);
  EXPECT_NEAR(length(drag), q * k, 1e-9 * q * k);
}
