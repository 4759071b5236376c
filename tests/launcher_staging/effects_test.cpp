// Contrails: a new set every 0.8 s from the first frame above 28 km, the older
// set and the first-stage plumes removed 0.1 s after it; none with LOWRES.
// Sound: the Max-Q cue only strictly between Mach 1.0 and 1.001; NOSOUND
// silences every cue.
#include <cmath>
#include <set>

#include "staging_world.h"

using staging_test::World;

namespace {

struct Streams {
  int contrail = 0, plumes = 0;
  double firstSize = 0, firstGrowth = 0;  // of the contrail's A record, if any
};

Streams count(VESSEL* l) {
  Streams s;
  for (const auto& ps : host::vesselImpl(l)->streams) {
    const PARTICLESTREAMSPEC& p = ps->spec;
    if (p.levelmap == PARTICLESTREAMSPEC::LVL_FLAT) {
      if (++s.contrail == 1 && p.srcrate == 150) {
        s.firstSize = p.srcsize;
        s.firstGrowth = p.growthrate;
      }
    }
    // the first-stage plume records: 1500 and 1000 particles per second on the thrust level
    if (p.levelmap == PARTICLESTREAMSPEC::LVL_PSQRT && (p.srcrate == 1500 || p.srcrate == 1000)) ++s.plumes;
  }
  return s;
}

}  // namespace

struct ContrailCase {
  const char* cls;
  int perSet, plumes;  // streams of one contrail set, first-stage plumes at start
};

class Contrail : public ::testing::TestWithParam<ContrailCase> {};

TEST_P(Contrail, SetEveryEightTenthsOlderOneGoesATenthAfterItsSuccessor) {
  const ContrailCase& c = GetParam();
  World w(0.02);
  VESSEL* l = w.flyLauncher(c.cls, 27950, 500, "  STAGE 0\n  FAIRINGON 1\n  MET 60\n");
  ASSERT_TRUE(l);
  ASSERT_EQ(count(l).plumes, c.plumes);

  // Up to the first frame above 28 km nothing changes.
  double alt = 0;
  while ((alt = l->GetAltitude()) <= 28000 && w.sim->simTime() < 2) {
    EXPECT_EQ(count(l).contrail, 0);
    w.sim->step();
  }
  ASSERT_GT(alt, 28000);
  Streams first = count(l);
  EXPECT_EQ(first.contrail, c.perSet) << "set A at once";
  EXPECT_EQ(first.plumes, c.plumes);
  // Size and growth follow the altitude of creation.
  EXPECT_NEAR(first.firstSize, 1.596 - 0.000057 * alt + 4.8, 1e-9);
  EXPECT_NEAR(first.firstGrowth, ((alt - 28000) / 1900 - 0.08) * 5, 1e-9);

  // Frame n after the first: a second set lives for n in [40k, 40k + 5), k >= 1.
  for (int n = 1; n <= 130; ++n) {
    w.sim->step();
    ASSERT_LT(l->GetAltitude(), 70000);
    const Streams s = count(l);
    const bool overlap = n >= 40 && n % 40 < 5;
    EXPECT_EQ(s.contrail, overlap ? 2 * c.perSet : c.perSet) << "frame " << n;
    EXPECT_EQ(s.plumes, n < 5 ? c.plumes : 0) << "frame " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, Contrail,
                         ::testing::Values(ContrailCase{"Talvor_C", 3, 4}, ContrailCase{"Talvor_S", 2, 2}),
                         [](const auto& info) { return std::string(info.param.cls); });

TEST(ContrailLowRes, ShowsNoneAndKeepsThePlumes) {
  World w(0.02);
  VESSEL* l = w.flyLauncher("Talvor_C", 30000, 500, "  STAGE 0\n  FAIRINGON 1\n  MET 60\n  LOWRES\n");
  ASSERT_TRUE(l);
  for (int n = 0; n < 100; ++n) {
    w.sim->step();
    const Streams s = count(l);
    ASSERT_EQ(s.contrail, 0);
    ASSERT_EQ(s.plumes, 4);
  }
}

class MaxQ : public ::testing::TestWithParam<bool> {};

// Climbing through the speed of sound from above: the cue plays in exactly the
// frames whose Mach number lies strictly between 1.0 and 1.001.
TEST_P(MaxQ, CueOnlyStrictlyBetweenMachOneAndOnePointZeroZeroOne) {
  const bool noSound = GetParam();
  World w(0.02);
  const double a = 328.58;  // speed of sound at 3 km [m/s]
  VESSEL* l = w.flyLauncher("Talvor_C", 3000, 1.0025 * a, std::string("  STAGE 0\n  FAIRINGON 1\n  MET 40\n") +
                                                               (noSound ? "  NOSOUND\n" : ""));
  ASSERT_TRUE(l);
  std::set<long> expected;
  for (int i = 0; i < 400 && l->GetMachNumber() > 0.997; ++i) {
    w.sim->step();
    const double m = l->GetMachNumber();
    if (m > 1.0 && m < 1.001) expected.insert(std::lround(w.sim->simTime() / 0.02));
  }
  ASSERT_LE(l->GetMachNumber(), 0.997) << "the flight must pass Mach 1";
  std::set<long> played;
  for (auto [t, slot] : w.plays("L")) {
    EXPECT_EQ(slot, 2) << "no other cue in plain flight";
    played.insert(std::lround(t / 0.02));
  }
  if (noSound) {
    EXPECT_TRUE(played.empty());
  } else {
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(played, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Sound, MaxQ, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoSound" : "WithSound"; });
