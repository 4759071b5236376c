// Sweep files: what launches they name, in which order, and how bad ones are
// refused with the line at fault.
#include <gtest/gtest.h>

#include <set>

#include "sweep/launches.h"
#include "sweep/sweepfile.h"

namespace {

// Fixing the file name to "s.toml" makes every error the tests match begin with "s.toml:<line>: ".
std::optional<sweep::Sweep> parse(const std::string& text, std::string* err) {
  return sweep::parse(text, "s.toml", err);
}

// Axes within a group multiply and groups add. The first group gives 2 variants × 3 payloads (0,
// 0.5, 1) = 6 launches, and the second group gives 1, so the sweep holds 7.
TEST(SweepFile, ProductOfTheAxesInOrderWithDefaults) {
  std::string err;
  auto s = parse(R"([sweep]
countdown_s = 60
[[axes]]
variant = ["H", "C"]
payload_t = { from = 0, to = 1, step = 0.5 }
[[axes]]
variant = "L"
crewed = true
site = 2
)",
                 &err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 7);
  EXPECT_EQ(s->settings.countdownS, 60);
  // The last axis varies fastest; numbers run from 1 over the groups in turn.
  const std::vector<std::pair<char, double>> want = {{'H', 0}, {'H', 0.5}, {'H', 1}, {'C', 0}, {'C', 0.5}, {'C', 1}};
  // In the first group the payload axis varies fastest, so launch 2 is H at 0.5 t and launch 4 is
  // C at 0 t.
  for (long n = 1; n <= 6; ++n) {
    const sweep::Launch l = s->launch(n);
    EXPECT_EQ(l.number, n);
    EXPECT_EQ(l.variant, want[n - 1].first);
    EXPECT_DOUBLE_EQ(l.payloadT, want[n - 1].second);
    EXPECT_EQ(l.boosters, l.variant == 'H') << "without a boosters axis a launcher flies as it is built";
    // The apogee, clock and guidance values checked here are the ones a launch takes when its
    // group names no such axis.
    EXPECT_EQ(l.apogeeKm, 250);
    EXPECT_EQ(l.clock, 1700000000);
    EXPECT_EQ(l.guidance, 0);
  }
  // Launch 7 is the second group's only launch, and its scalar axes (crewed, site) count as
  // one-value axes.
  const sweep::Launch crewed = s->launch(7);
  EXPECT_EQ(crewed.variant, 'L');
  EXPECT_TRUE(crewed.crewed);
  EXPECT_EQ(crewed.site, 2);
}

// The guidance axis varies fastest, and each guidance has its own
// inclination tolerance.
TEST(SweepFile, GuidanceAxisAndItsInclinationTolerance) {
  std::string err;
  // A plain [axes] table works like a single group. Here 2 payloads × 2 guidances give 4 launches,
  // so n = 1..4 runs through guidance 0, 1, 0, 1 and payload 1, 1, 2, 2.
  auto s = parse("[sweep]\nunified_inc_tolerance_deg = 0.02\n[axes]\nvariant = \"C\"\npayload_t = [1, 2]\n"
                 "guidance = [0, 1]\n",
                 &err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 4);
  for (long n = 1; n <= 4; ++n) {
    EXPECT_EQ(s->launch(n).guidance, (n - 1) % 2);
    EXPECT_EQ(s->launch(n).payloadT, (n - 1) / 2 + 1);
  }
  // unified_inc_tolerance_deg changes only guidance 1's tolerance to 0.02, while guidance 0 keeps
  // 0.1.
  EXPECT_EQ(s->settings.incTolerance(0), 0.1);
  EXPECT_EQ(s->settings.incTolerance(1), 0.02);
  // Launch 2 has guidance 1 and its scenario carries a GUIDANCE line. Launch 1 has guidance 0 and
  // its scenario has no GUIDANCE line at all.
  EXPECT_NE(sweep::scenarioText(s->launch(2), s->settings).find("  GUIDANCE 1\n"), std::string::npos);
  EXPECT_EQ(sweep::scenarioText(s->launch(1), s->settings).find("GUIDANCE"), std::string::npos);
}

TEST(SweepFile, SampleIsTheSameEverywhereAndPartOfTheProduct) {
  // The clock range 0..999 holds 1000 values, and sample = 20 with seed 7 picks 20 of them.
  const std::string text = "[sweep]\nsample = 20\nseed = 7\n[axes]\nvariant = \"C\"\nclock = { from = 0, to = 999 }\n";
  std::string err;
  // Parsing the same text twice must give the same picks, so the sample depends only on the text
  // and its seed.
  auto a = parse(text, &err), b = parse(text, &err);
  ASSERT_TRUE(a && b) << err;
  ASSERT_EQ(a->size(), 20);
  std::set<int64_t> clocks;
  for (long n = 1; n <= 20; ++n) {
    EXPECT_EQ(a->launch(n).clock, b->launch(n).clock);
    clocks.insert(a->launch(n).clock);
  }
  // Twenty distinct clocks show the sample never picks a value twice, and the next two checks keep
  // every pick inside the range's ends.
  EXPECT_EQ(clocks.size(), 20u);
  EXPECT_GE(*clocks.begin(), 0);
  EXPECT_LE(*clocks.rbegin(), 999);
  auto other = parse("[sweep]\nsample = 20\nseed = 8\n[axes]\nvariant = \"C\"\nclock = { from = 0, to = 999 }\n", &err);
  bool differs = false;
  // With seed 8, at least one of the 20 launches must get a different clock.
  for (long n = 1; n <= 20; ++n) differs = differs || other->launch(n).clock != a->launch(n).clock;
  EXPECT_TRUE(differs) << "another seed picks other launches";
}

TEST(SweepFile, BadFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* text;
    const char* want;  // the whole "file:line: " prefix and part of the message
  };
  const Case cases[] = {
      {"[axes]\nvariant = \"C\"\nheight_km = [3]\n", "s.toml:3: unknown axis \"height_km\""},
      {"[axes]\nvariant = \"C\"\npayload_t = []\n", "s.toml:3: payload_t: no values"},
      {"[axes]\nvariant = \"C\"\npayload_t = { from = 5, to = 1 }\n", "s.toml:3: payload_t: empty range"},
      {"[axes]\npayload_t = 3\n", "s.toml:1: no variant axis"},
      {"[axes]\nvariant = [\"C\", \"X\"]\n", "s.toml:2: variant: expected one of"},
      {"[axes]\nvariant = [\"C\", \"H\"]\nboosters = [true, false]\n", "s.toml:3: boosters = true with variant C"},
      {"[axes]\nvariant = \"E\"\n\ncrewed = true\n", "s.toml:4: crewed = true with variant E"},
      {"[axes]\nvariant = \"L\"\ncrewed = [false, true]\npayload_t = 3\n", "s.toml:4: payload_t with crewed = true"},
      {"[axes]\nvariant = \"C\"\napogee_km = [300, 500]\nperigee_km = [200, 400]\n", "s.toml:4: perigee 400 km is above"},
      {"[axes]\nvariant = \"C\"\nsite = 3\n", "s.toml:3: site: expected 1 or 2"},
      {"[axes]\nvariant = \"C\"\nguidance = [0, 2]\n", "s.toml:3: guidance: expected 0 or 1"},
      {"[axes]\nvariant = \"C\"\nguidance = { from = 0, to = 1, step = 0.5 }\n",
       "s.toml:3: guidance: the range gives 0.5, not a guidance 0 or 1"},
      {"[axes]\nvariant = \"C\"\nglimit = 0.5\n", "s.toml:3: glimit: 0.5 is outside [1, 10]"},
      {"[axes]\nvariant = \"C\"\nlan_deg = 361\n", "s.toml:3: lan_deg: 361 is outside [0, 360]"},
      {"[axes]\nvariant = \"C\"\nlan_deg = 10\nlaunch_offset_s = 1e6\n",
       "s.toml:4: launch_offset_s: 1000000 is outside [-86400, 86400]"},
      {"[axes]\nvariant = \"C\"\nlaunch_offset_s = [0, 300]\n", "s.toml:3: launch_offset_s counts from a launch window"},
      {"[axes]\nvariant = \"C\"\npayload_t = [5, 5]\n", "s.toml:3: payload_t: 5 is given twice"},
      {"[axes]\nvariant = \"C\"\npayload_t = \"heavy\"\n", "s.toml:3: payload_t: expected a number"},
      {"[sweep]\nsample = 3\n[axes]\nvariant = \"C\"\n", "s.toml:2: sample: 3 launches asked of a product of 1"},
      {"[sweep]\nthreads = 3\n[axes]\nvariant = \"C\"\n", "s.toml:2: unknown setting \"threads\""},
      {"[failures]\nscrub = 120\n[axes]\nvariant = \"C\"\n", "s.toml:2: scrub: 120 is outside [0, 100]"},
      {"[axes]\nvariant = \"C\"\n[launch]\n", "s.toml:3: unknown table \"launch\""},
      {"[sweep]\n\ncountdown_s = = 3\n", "s.toml:3: "},
      {"[sweep]\n", "s.toml:1: no [axes] table"},
      // The step and the clock within the ranges `talvor fly` takes them in.
      {"[axes]\nvariant = \"C\"\ndt_s = 1e-300\n", "s.toml:3: dt_s: 1e-300 is outside [0.0001, 10]"},
      {"[axes]\nvariant = \"C\"\ndt_s = [0.02, 10.5]\n", "s.toml:3: dt_s: 10.5 is outside [0.0001, 10]"},
      {"[axes]\nvariant = \"C\"\nclock = 1000000000001\n", "s.toml:3: clock: 1000000000001 is outside [0, 1000000000000]"},
      {"[sweep]\ntime_limit_s = 1e300\n[axes]\nvariant = \"C\"\n", "s.toml:2: time_limit_s: 1e+300 is not from"},
  };
  // A case passes only when parsing fails and the message also contains the expected prefix and
  // text.
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(parse(c.text, &err)) << c.text;
    EXPECT_NE(err.find(c.want), std::string::npos) << "for\n" << c.text << "got: " << err;
  }
}

// Both range ends are inclusive, and 2 steps × 2 clocks give 4 launches. Because clock varies
// fastest, launch 1 is (0.0001, 0) and launch 4 is (10, 1000000000000).
TEST(SweepFile, StepAndClockAtTheEndsOfTheirRanges) {
  std::string err;
  auto sw = parse("[axes]\nvariant = \"C\"\ndt_s = [0.0001, 10]\nclock = [0, 1000000000000]\n", &err);
  ASSERT_TRUE(sw) << err;
  EXPECT_EQ(sw->launch(1).dt, 1e-4);
  EXPECT_EQ(sw->launch(4).dt, 10);
  EXPECT_EQ(sw->launch(4).clock, 1000000000000);
}

// Four axes of 65,536 values make 2^64 launches, which wraps a 64-bit count to
// 0: every product is refused past the limit, and taken up to it exactly.
TEST(SweepFile, ProductsPastTheLimitAreRefusedWithoutOverflow) {
  std::string err;
  EXPECT_FALSE(parse("[axes]\nvariant = \"C\"\n"
                     "payload_t = { from = 0, to = 6.5535, step = 0.0001 }\n"
                     "inclination_deg = { from = 0, to = 6.5535, step = 0.0001 }\n"
                     "glimit = { from = 1, to = 7.5535, step = 0.0001 }\n"
                     "gtvacc = { from = 0.0001, to = 6.5536, step = 0.0001 }\n",
                     &err));
  EXPECT_NE(err.find("s.toml:1: more than 10000000 launches"), std::string::npos) << err;

  // 10,000,000 exactly, and one more in a second group.
  const std::string exact = "[[axes]]\nvariant = \"C\"\npayload_t = { from = 0, to = 199.98, step = 0.02 }\n"
                            "clock = { from = 1, to = 1000 }\n";
  auto sw = parse(exact, &err);
  ASSERT_TRUE(sw) << err;
  EXPECT_EQ(sw->size(), 10000000);
  // The last launch takes the last value of every axis, so its clock is 1000.
  EXPECT_EQ(sw->launch(10000000).clock, 1000);
  // A second group adds one launch, making 10,000,001, so the limit applies to the sum over groups
  // as well as to each product.
  EXPECT_FALSE(parse(exact + "[[axes]]\nvariant = \"H\"\n", &err));
  EXPECT_NE(err.find("more than 10000000 launches"), std::string::npos) << err;
}

}  // namespace
