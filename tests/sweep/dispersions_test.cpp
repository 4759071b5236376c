// Dispersion tables: how bad ones are refused with the line at fault (in a
// sweep file and in the file `talvor fly --dispersions` takes), the draws
// fixed by seed and launch number, and what the host is handed for them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sweep/dispersions.h"
#include "sweep/results.h"
#include "sweep/sweepfile.h"

namespace fs = std::filesystem;

namespace {

std::optional<sweep::Dispersions> table(const std::string& body, std::string* err) {
  return sweep::parseDispersions("[dispersions]\n" + body, "d.toml", true, err);
}

// Returns the first draw with that name. A missing name records a non-fatal failure and returns
// NaN, and since NaN equals nothing, any EXPECT_EQ built on it fails too.
double valueOf(const std::vector<sweep::Draw>& draws, const std::string& name) {
  for (const sweep::Draw& d : draws)
    if (d.name == name) return d.value;
  ADD_FAILURE() << "no draw " << name;
  return NAN;
}

TEST(Dispersions, BadTablesAreRefusedWithTheLineAtFault) {
  // body is the table's text without its header; where is the start of the message it must be
  // refused with.
  struct Case {
    std::string body, where;
  } cases[] = {
      {"thrust = { normal = 1 }\nthrust_stage1 = { normal = 1 }\n", "d.toml:3: unknown parameter \"thrust_stage1\""},
      {"\"thrust.stage0\" = { normal = 1 }\n", "d.toml:2: unknown parameter \"thrust.stage0\""},
      {"isp = { normal = -0.5 }\n", "d.toml:2: isp: negative sigma"},
      {"drag = { uniform = [3, -3] }\n", "d.toml:2: drag: bounds reversed"},
      {"drag = { uniform = [-100, 3] }\n", "d.toml:2: drag: a bound at or below -100 %"},
      {"drag = { uniform = [1] }\n", "d.toml:2: drag: uniform: expected bounds"},
      {"drag = { normal = 1, uniform = [0, 1] }\n", "d.toml:2: drag: expected one distribution"},
      {"\"wind.speed\" = { normal = 5, unit = \"%\" }\n", "d.toml:2: wind.speed: unit must be \"m/s\""},
      {"drag = { normal = 1, mean = 2 }\n", "d.toml:2: drag: unknown item \"mean\""},
      {"drag = 3\n", "d.toml:2: drag: expected { normal = SIGMA }"},
      {"drag = { normal = \"wide\" }\n", "d.toml:2: drag: normal: expected a number"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(table(c.body, &err)) << c.body;
    // rfind(where, 0) == 0 holds only when the message begins with the expected text, so more
    // detail may follow it.
    EXPECT_EQ(err.rfind(c.where, 0), 0u) << c.body << " -> " << err;
  }
  std::string err;
  EXPECT_FALSE(sweep::parseDispersions("[sweep]\n", "d.toml", true, &err));
  EXPECT_EQ(err, "d.toml:1: no [dispersions] table");
  // A sweep file's table is read by the same reader, with the sweep file's lines.
  EXPECT_FALSE(sweep::parse("[axes]\nvariant = \"C\"\n[dispersions]\nisp = { normal = -1 }\n", "s.toml", &err));
  EXPECT_EQ(err, "s.toml:4: isp: negative sigma");
}

TEST(Dispersions, DottedAndQuotedNamesAndEveryUnitAreRead) {
  std::string err;
  auto d = table("thrust.stage1 = { normal = 1.5 }\n\"isp.stage2\" = { uniform = [-1, 1], unit = \"%\" }\n"
                 "wind.speed = { normal = 8, unit = \"m/s\" }\nwind.direction = { uniform = [0, 360] }\n"
                 "liftoff_delay_s = { uniform = [0, 30], unit = \"s\" }\nattitude.pitch = { normal = 0.1, unit = \"deg\" }\n"
                 "density.profile = { normal = 2 }\n",
                 &err);
  ASSERT_TRUE(d) << err;
  // The expected names are in name order, not table order, and there are eight of them for seven
  // entries: density.profile also brings a density.profile.phase_deg draw.
  EXPECT_EQ(sweep::drawNames(*d),
            (std::vector<std::string>{"attitude.pitch", "density.profile", "density.profile.phase_deg", "isp.stage2",
                                      "liftoff_delay_s", "thrust.stage1", "wind.direction", "wind.speed"}));
}

TEST(Dispersions, DrawsAreFixedBySeedAndLaunchAndEachParameterKeepsItsOwn) {
  std::string err;
  auto one = table("thrust = { normal = 2 }\n", &err);
  auto two = table("thrust = { normal = 2 }\ndrag = { uniform = [-10, 10] }\n", &err);
  ASSERT_TRUE(one && two) << err;
  const auto a = sweep::drawDispersions(*two, 42, 7);
  // The same seed 42 and launch 7 give the same thrust whether or not drag is in the table, so
  // each parameter's draw does not hang on which others are drawn.
  EXPECT_EQ(valueOf(a, "thrust"), valueOf(sweep::drawDispersions(*one, 42, 7), "thrust"))
      << "adding a parameter leaves the others' draws alone";
  // Changing only the launch number, or below only the seed, moves the draw.
  EXPECT_NE(valueOf(a, "thrust"), valueOf(sweep::drawDispersions(*two, 42, 8), "thrust"));
  EXPECT_NE(valueOf(a, "thrust"), valueOf(sweep::drawDispersions(*two, 43, 7), "thrust"));
  // The generator is integer arithmetic and a written-out transform: these
  // numbers are the same on every machine, and change only with the generator.
  EXPECT_NEAR(valueOf(a, "thrust"), -0.29103142915434554, 1e-12);
  EXPECT_NEAR(valueOf(a, "drag"), -4.4599356729743622, 1e-12);

  // Over many launches: a normal with its sigma, a uniform within its bounds.
  double sum = 0, sum2 = 0, lo = 1e9, hi = -1e9;
  // With 20000 launches the mean of a sigma-2 normal has a standard error of 2/sqrt(20000), about
  // 0.014, so the 0.05 margins below are about 3.5 of those.
  const int n = 20000;
  for (long k = 1; k <= n; ++k) {
    const auto d = sweep::drawDispersions(*two, 1, k);
    const double t = valueOf(d, "thrust"), g = valueOf(d, "drag");
    sum += t;
    sum2 += t * t;
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  EXPECT_NEAR(sum / n, 0, 0.05);
  // The root of the mean square stands for the sigma here because the mean is near 0.
  EXPECT_NEAR(std::sqrt(sum2 / n), 2, 0.05);
  // lo >= -10 and hi < 10 keep every uniform draw within [-10, 10); the two checks after show the
  // draws reach within 0.1 of each bound.
  EXPECT_GE(lo, -10);
  EXPECT_LT(hi, 10);
  EXPECT_LT(lo, -9.9);
  EXPECT_GT(hi, 9.9);
}

TEST(Dispersions, DrawsBecomeTheHostsFactorsAndProfiles) {
  const host::Dispersion h = sweep::hostDispersion({{"thrust", 2},
                                                    {"thrust.stage2", 5},
                                                    {"isp.stage1", -1},
                                                    {"propellant", 0.5},
                                                    {"dry_mass", 3},
                                                    {"drag", -10},
                                                    {"density", 4},
                                                    {"density.profile", 2},
                                                    {"density.profile.phase_deg", 90},
                                                    {"wind.speed", 20},
                                                    {"wind.direction", 270},
                                                    {"liftoff_delay_s", 12},
                                                    {"attitude.yaw", 0.5}});
  // Percent draws become factors of 1 + p/100: thrust 2 gives 1.02 for every stage, and
  // thrust.stage2 5 multiplies stage 2 by a further 1.05.
  EXPECT_DOUBLE_EQ(h.thrust.of(1), 1.02);
  EXPECT_DOUBLE_EQ(h.thrust.of(2), 1.02 * 1.05);
  // isp.stage1 -1 touches only stage 1, giving 0.99, so stage 2 keeps 1; propellant 0.5 with no
  // stage gives 1.005 even for stage 3.
  EXPECT_DOUBLE_EQ(h.isp.of(1), 0.99);
  EXPECT_DOUBLE_EQ(h.isp.of(2), 1);
  EXPECT_DOUBLE_EQ(h.propellant.of(3), 1.005);
  EXPECT_DOUBLE_EQ(h.dryMass, 1.03);
  EXPECT_DOUBLE_EQ(h.drag, 0.9);
  EXPECT_DOUBLE_EQ(h.density.scale, 1.04);
  // density 4 scales by 1.04, density.profile 2 becomes a wave of 0.02, and its phase of 90
  // degrees becomes pi/2.
  EXPECT_DOUBLE_EQ(h.density.wave, 0.02);
  EXPECT_NEAR(h.density.phase, PI / 2, 1e-12);
  // liftoff_delay_s is taken as it is, in seconds, not as a percent.
  EXPECT_DOUBLE_EQ(h.liftoffDelay, 12);
  // attitude.yaw lands in liftoffAttitude.y, scaled by RAD.
  EXPECT_NEAR(h.liftoffAttitude.y, 0.5 * RAD, 1e-15);
  ASSERT_FALSE(h.wind.empty());
  double peak = 0;
  // The wind becomes levels that all blow from the drawn direction, 270, with speeds varying with
  // level.
  for (const host::WindLevel& w : h.wind) {
    EXPECT_EQ(w.fromDeg, 270);
    peak = std::max(peak, w.speed);
  }
  EXPECT_DOUBLE_EQ(peak, 20) << "the drawn speed is the profile's strongest";
  // With no wind.speed draw there is no wind at all, whatever the direction.
  EXPECT_TRUE(sweep::hostDispersion({{"wind.direction", 90}}).wind.empty()) << "a direction alone blows nothing";
}

TEST(Dispersions, ADispersedSweepsRowsEndWithItsDraws) {
  std::string err;
  auto s = sweep::parse("[sweep]\nseed = 5\n[axes]\nvariant = \"C\"\npayload_t = [1, 2]\n[dispersions]\n"
                        "drag = { normal = 3 }\n\"wind.speed\" = { normal = 5, unit = \"m/s\" }\n",
                        "s.toml", &err);
  ASSERT_TRUE(s) << err;
  const std::vector<std::string> cols = sweep::columnsOf(*s);
  // Two dispersions add two columns after the usual ones, named draw. plus the parameter.
  ASSERT_EQ(cols.size(), sweep::columns().size() + 2);
  EXPECT_EQ(cols[cols.size() - 2], "draw.drag");
  EXPECT_EQ(cols.back(), "draw.wind.speed");
  const sweep::Launch l = s->launch(2);
  // A launch's draws are drawDispersions of the sweep's seed 5 and that launch number, 2, so any
  // row's draws can be drawn again from those two alone.
  EXPECT_EQ(valueOf(l.draws, "drag"), valueOf(sweep::drawDispersions(s->dispersions, 5, 2), "drag"));
  const auto f = sweep::splitRow(sweep::formatRow(l, sweep::Outcome{}));
  ASSERT_EQ(f.size(), cols.size());
  // The row holds the draw as text, so it is compared within 1e-8 rather than exactly.
  EXPECT_NEAR(std::stod(f[f.size() - 2]), valueOf(l.draws, "drag"), 1e-8);

  // A result file keeps the draws: one of another seed is not this sweep's.
  const fs::path dir = fs::path(TALVOR_BINARY_DIR) / "dispersions_test";
  fs::create_directories(dir);
  const std::string file = (dir / "rows.csv").string();
  ASSERT_TRUE(sweep::writeSorted(file, sweep::headerLine(*s), {{2, sweep::formatRow(l, sweep::Outcome{})}}, &err)) << err;
  sweep::ResultRows rows;
  // Reading against the sweep checks the draw columns too; reading with an empty Expect checks no
  // sweep and takes any draws.
  EXPECT_TRUE(sweep::readResults(file, sweep::Expect{&*s}, false, &rows, &err)) << err;
  EXPECT_TRUE(sweep::readResults(file, sweep::Expect{}, false, &rows, &err)) << err << ": a summary reads any draws";
  sweep::Sweep other = *s;
  other.seed = 6;
  // Seed 6 draws other values for launch 2, so its drag no longer matches the file, and the
  // message names the draw.drag column.
  EXPECT_FALSE(sweep::readResults(file, sweep::Expect{&other}, false, &rows, &err));
  EXPECT_NE(err.find("draw.drag"), std::string::npos) << err;
}

TEST(Dispersions, FlyRefusesABadTableWithItsLineAndExitTwo) {
  const fs::path dir = fs::path(TALVOR_BINARY_DIR) / "dispersions_test";
  fs::create_directories(dir);
  std::ofstream(dir / "bad.toml") << "[dispersions]\nthrust = { normal = 1 }\n\"thrust.stage1\" = { uniform = [2, 1] }\n";
  const std::string cmd = "cd '" + dir.string() + "' && '" TALVOR_BINARY_DIR "/bin/talvor' fly --dispersions bad.toml "
                          "--seed 3 --out run --quiet > out.txt 2> err.txt";
  const int status = std::system(cmd.c_str());
  // std::system runs the command through a shell; WIFEXITED first makes sure the shell ended
  // normally before its exit code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(dir / "err.txt");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("bad.toml:3: thrust.stage1: bounds reversed"), std::string::npos) << text.str();
  // The run folder given by --out is not created when the table is refused.
  EXPECT_FALSE(fs::exists(dir / "run")) << "nothing is made for a bad table";
}

}  // namespace
