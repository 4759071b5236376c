// `talvor sweep` as a user runs it: refusing a bad sweep file before anything
// flies, resuming an interrupted sweep without repeating or losing a launch,
// and shards gathered into the same rows as the local run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sweep/results.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

const std::string kTalvor = std::string(TALVOR_BINARY_DIR) + "/bin/talvor";
const std::string kSmall = std::string(TALVOR_SOURCE_DIR) + "/tests/sweep/data/small.toml";

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs talvor with args (stdout and stderr captured), from the folder dir.
Ran talvor(const std::string& dir, const std::string& args) {
  const std::string outFile = dir + "/stdout.txt", errFile = dir + "/stderr.txt";
  const std::string cmd = "cd '" + dir + "' && '" + kTalvor + "' " + args + " > '" + outFile + "' 2> '" + errFile + "'";
  const int status = std::system(cmd.c_str());
  Ran r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readAll(outFile);
  r.err = readAll(errFile);
  return r;
}

std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The rows without their last column, the wall time, which no two runs share.
std::vector<std::string> rowsWithoutWallTime(const std::string& path) {
  std::vector<std::string> out;
  for (const std::string& l : lines(path)) out.push_back(l.substr(0, l.rfind(',')));
  return out;
}

class SweepRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(TALVOR_BINARY_DIR) / "sweep_test" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The small sweep flown straight through, in this test's folder (tests run
  // in parallel processes).
  std::vector<std::string> reference() {
    const Ran r = talvor(dir.string(), "sweep '" + kSmall + "' --jobs 2 --no-progress --out ref.csv");
    EXPECT_EQ(r.code, 0) << r.err;
    return rowsWithoutWallTime((dir / "ref.csv").string());
  }
  fs::path dir;
};

TEST_F(SweepRun, EndsEveryWayALaunchCan) {
  const std::vector<std::string> rows = reference();
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0] + ",wall_s", sweep::headerLine());
  std::set<std::string> outcomes;
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto f = sweep::splitRow(rows[i]);
    EXPECT_EQ(f[0], std::to_string(i)) << "a finished run is in launch order";
    outcomes.insert(f[sweep::kInputColumns]);
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"reached", "no-cutoff", "scrubbed", "failed"}));
  // Beside the rows, where the parts of the launches that flew came down.
  const std::vector<std::string> parts = lines((dir / "ref.parts.csv").string());
  ASSERT_GT(parts.size(), 1u);
  EXPECT_EQ(parts[0], "launch,part,name,class,made_s,fate,landed_s,lat_deg,lon_deg");
  std::set<std::string> fates;
  for (size_t i = 1; i < parts.size(); ++i) fates.insert(sweep::splitRow(parts[i])[5]);
  EXPECT_TRUE(fates.count("landed")) << parts[1];
  EXPECT_FALSE(fates.count("aloft")) << "every falling part is flown to the ground";
}

TEST_F(SweepRun, BadSweepFileFliesNothing) {
  std::ofstream(dir / "bad.toml") << "[axes]\nvariant = [\"C\", \"H\"]\nboosters = true\npayload_t = 5\n";
  const Ran r = talvor(dir.string(), "sweep bad.toml");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad.toml:3: boosters = true with variant C"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "bad.csv"));
}

// talvor capability is a sweep from just before the engines start: its cells
// are the rows `talvor sweep` gives the same launches, a refusal on the pad
// included.
TEST_F(SweepRun, CapabilityCellsAreTheSweepsRows) {
  std::ofstream(dir / "cap.toml") << "[sweep]\ncountdown_s = 10\ntime_limit_s = 1500\n"
                                     "[[axes]]\nvariant = \"C\"\npayload_t = [15, 30]\n"
                                     "[[axes]]\nvariant = \"S\"\npayload_t = 50\nguidance = 1\n";
  const Ran swept = talvor(dir.string(), "sweep cap.toml --jobs 2 --no-progress");
  ASSERT_EQ(swept.code, 0) << swept.err;
  const std::vector<std::string> rows = lines((dir / "cap.csv").string());
  ASSERT_EQ(rows.size(), 4u);
  auto field = [&rows](size_t n, const char* name) {
    const auto& c = sweep::columns();
    return sweep::splitRow(rows[n])[std::find(c.begin(), c.end(), name) - c.begin()];
  };
  EXPECT_EQ(field(1, "outcome"), "reached");
  EXPECT_EQ(field(2, "outcome"), "missed");
  EXPECT_EQ(field(3, "outcome"), "out-of-reach");
  EXPECT_EQ(field(3, "guidance"), "1");
  EXPECT_EQ(field(3, "note").rfind("Target Orbit out of Reach: ", 0), 0u) << rows[3];
  EXPECT_EQ(field(3, "sim_s"), "1.00") << "refused on the pad, nothing flew";

  char miss[32];
  std::snprintf(miss, sizeof miss, "%+.0f/%+.0f", std::atof(field(2, "apogee_err_km").c_str()),
                std::atof(field(2, "perigee_err_km").c_str()));
  // Its rows go to a folder of its own, gone afterwards.
  fs::create_directories(dir / "tmp");
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  const Ran c = talvor(dir.string(), "capability C --payloads 15:30:15");
  ::unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_NE(c.out.find("Talvor_C            ok" + std::string(10 - std::strlen(miss), ' ') + miss + "\n"),
            std::string::npos)
      << c.out;
  const Ran s = talvor(dir.string(), "capability S --guidance 1 --payloads 50:50:5");
  ASSERT_EQ(s.code, 0) << s.err;
  EXPECT_NE(s.out.find("ok within 10 km and 0.01 deg"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Talvor_S           out\n"), std::string::npos) << s.out;
}

TEST_F(SweepRun, InterruptedSweepResumesWithoutRepeatsOrLosses) {
  const std::string out = (dir / "small.csv").string();
  std::vector<std::string> argv = {kTalvor, "sweep", kSmall, "--jobs", "1", "--no-progress", "--out", out};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // The launches' run folders go where TMPDIR says.
  fs::create_directories(dir / "tmp");
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kTalvor.c_str(), nullptr, nullptr, args.data(), environ);
  ::unsetenv("TMPDIR");
  ASSERT_EQ(spawned, 0);
  // Interrupt once a few launches are in, as Ctrl-C would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (lines(out).size() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A second sweep into the same file is refused while the first runs.
  const Ran second = talvor(dir.string(), "sweep '" + kSmall + "' --no-progress --out small.csv");
  EXPECT_EQ(second.code, 2);
  EXPECT_NE(second.err.find("another talvor sweep is writing this result file"), std::string::npos) << second.err;
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the stopped launch's run folder is left behind";
  const size_t kept = lines(out).size() - 1;
  EXPECT_GE(kept, 3u);
  ASSERT_LT(kept, 12u) << "interrupted before the end";
  // A row cut short by the interruption is flown again, not kept; so are
  // the parts of a launch whose row is not in.
  { std::ofstream(out, std::ios::app) << "99,C,0,0,5"; }
  { std::ofstream(dir / "small.parts.csv", std::ios::app) << "12,1,Talvor-S1,TALVOR\\Talvor_s1,1.00,landed,2.00,3,4\n"; }

  const Ran again = talvor(dir.string(), "sweep '" + kSmall + "' --jobs 2 --no-progress --out small.csv");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.err.find(std::to_string(kept) + " of 12 launches already flown"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("cut short"), std::string::npos) << again.err;
  EXPECT_EQ(rowsWithoutWallTime(out), reference());
  EXPECT_EQ(lines((dir / "small.parts.csv").string()), lines((dir / "ref.parts.csv").string()));

  // Flying a finished sweep again flies nothing; rows of another sweep are refused.
  const Ran done = talvor(dir.string(), "sweep '" + kSmall + "' --no-progress --out small.csv");
  EXPECT_EQ(done.code, 0) << done.err;
  std::ofstream(dir / "other.toml") << "[axes]\nvariant = \"E\"\n";
  const Ran other = talvor(dir.string(), "sweep other.toml --no-progress --out small.csv");
  EXPECT_EQ(other.code, 2);
  EXPECT_NE(other.err.find("small.csv:2: launch 1 has variant C but in other.toml it has E"), std::string::npos)
      << other.err;
}

TEST_F(SweepRun, ShardsGatherIntoTheLocalRows) {
  const Ran emit = talvor(dir.string(), "sweep '" + kSmall + "' --emit-jobs --shards 3 --shard-dir shards");
  ASSERT_EQ(emit.code, 0) << emit.err;
  const std::vector<std::string> jobs = lines((dir / "shards" / "jobs.txt").string());
  ASSERT_EQ(jobs.size(), 3u);
  for (size_t k : {0u, 2u}) ASSERT_EQ(std::system(jobs[k].c_str()), 0) << jobs[k];

  const Ran missing = talvor(dir.string(), "sweep gather shards --out all.csv");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("4 of 12 launches missing"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("shard 2 (4 missing)"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir / "all.csv"));

  ASSERT_EQ(std::system(jobs[1].c_str()), 0);
  const Ran gathered = talvor(dir.string(), "sweep gather shards --out all.csv");
  ASSERT_EQ(gathered.code, 0) << gathered.err;
  EXPECT_EQ(rowsWithoutWallTime((dir / "all.csv").string()), reference());
  EXPECT_EQ(lines((dir / "all.parts.csv").string()), lines((dir / "ref.parts.csv").string()));
}

// One short launch: on the pad long enough to load and light, then given up.
constexpr const char* kOneLaunch = "[sweep]\ncountdown_s = 5\ntime_limit_s = 10\n[axes]\nvariant = \"C\"\n";

// Links planted where a sweep writes: as the temporary of each file, and as
// the file itself. Nothing is written through them; each file is a file of
// its own afterwards, and a result file's link is taken for the rows it led to.
TEST_F(SweepRun, NothingIsWrittenThroughALink) {
  std::ofstream(dir / "one.toml") << kOneLaunch;
  ASSERT_EQ(talvor(dir.string(), "sweep one.toml --no-progress --out prior.csv").code, 0);
  const std::string prior = readAll((dir / "prior.csv").string());
  std::ofstream(dir / "victim.txt") << "precious\n";
  auto plant = [&](const std::string& name, const char* target) {
    fs::create_symlink(dir / target, dir / name);
  };
  fs::create_directories(dir / "shards");
  for (const std::string name : {"one.csv", "one.html", "shards/jobs.txt", "all.csv"}) {
    plant(name + ".part", "victim.txt");
    plant(name, name == "one.csv" ? "prior.csv" : "victim.txt");
  }

  Ran r = talvor(dir.string(), "sweep one.toml --no-progress --out one.csv");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(readAll((dir / "one.csv").string()), prior) << "the rows the link led to are kept, none flown again";
  r = talvor(dir.string(), "sweep summary one.csv");
  EXPECT_EQ(r.code, 0) << r.err;
  r = talvor(dir.string(), "sweep one.toml --emit-jobs --shards 1 --shard-dir shards");
  EXPECT_EQ(r.code, 0) << r.err;
  fs::copy_file(dir / "prior.csv", dir / "shards" / "shard-0001-of-0001.csv");
  r = talvor(dir.string(), "sweep gather shards --out all.csv");
  EXPECT_EQ(r.code, 0) << r.err;

  EXPECT_EQ(readAll((dir / "victim.txt").string()), "precious\n");
  EXPECT_EQ(readAll((dir / "prior.csv").string()), prior);
  for (const char* name : {"one.csv", "one.html", "shards/jobs.txt", "all.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / (std::string(name) + ".part"))));
  }
}

// A stray or doubled file in a shard folder stops the gathering with its name,
// before anything is written.
TEST_F(SweepRun, GatherRefusesStrayShardFiles) {
  struct Case {
    std::vector<std::string> files;
    const char* says;
  } cases[] = {
      {{"shard-99999999999-of-0003.csv"}, "shard-99999999999-of-0003.csv: not the result file of a shard K of N"},
      {{"shard-0004-of-0003.csv"}, "shard-0004-of-0003.csv: not the result file of a shard K of N"},
      {{"shard-0000-of-0003.csv"}, "shard-0000-of-0003.csv: not the result file of a shard K of N"},
      {{"shard-1-of-3.csv", "shard-0001-of-0003.csv"}, "two result files of shard 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    fs::remove_all(dir / "shards");
    fs::create_directories(dir / "shards");
    std::ofstream(dir / "shards" / "sweep.toml") << kOneLaunch;
    for (const std::string& f : c.files) std::ofstream(dir / "shards" / f) << sweep::headerLine() << "\n";
    const Ran r = talvor(dir.string(), "sweep gather shards --out all.csv");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "all.csv"));
  }
}

// A launch that cannot write its start files (a full disk; here no file may
// grow) is a failure to write, exit 1, not bad input.
TEST_F(SweepRun, LaunchesThatCannotWriteExitOne) {
  std::ofstream(dir / "one.toml") << kOneLaunch;
  std::ofstream(dir / "one.csv") << sweep::headerLine() << "\n";
  const std::string cmd = "cd '" + dir.string() + "' && (ulimit -f 0; trap '' XFSZ; exec '" + kTalvor +
                          "' sweep one.toml --no-progress --out one.csv) 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("cannot write the launch's start files"), std::string::npos) << out;
}

// A sweep killed outright (kill -9) cannot remove its folder for the launches;
// the next sweep removes it, once no launch of the killed one runs in it.
TEST_F(SweepRun, FolderOfAKilledSweepIsRemovedByTheNext) {
  std::ofstream(dir / "few.toml") << "[sweep]\ncountdown_s = 5\ntime_limit_s = 60\n[axes]\nvariant = \"C\"\n"
                                     "payload_t = [1, 2, 3, 4, 5, 6, 7, 8]\n";
  const std::string out = (dir / "few.csv").string(), few = (dir / "few.toml").string();
  std::vector<std::string> argv = {kTalvor, "sweep", few, "--jobs", "1", "--no-progress", "--out", out};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kTalvor.c_str(), nullptr, nullptr, args.data(), environ), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (lines(out).size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()), 1) << "the killed sweep's folder";
  const fs::path left = fs::directory_iterator(tmp)->path();
  // The launch it had started flies on to its end.
  const int fd = ::open(left.c_str(), O_RDONLY | O_DIRECTORY);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::close(fd);

  const Ran again = talvor(dir.string(), "sweep few.toml --no-progress --out few.csv");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
}

// A dispersed sweep draws each launch's values from the seed and the launch
// number alone: the same rows, draws included, whichever way it is flown.
TEST_F(SweepRun, DispersedRowsAreTheSameAtAnyJobsAndAsShards) {
  std::ofstream(dir / "d.toml") << "[sweep]\ncountdown_s = 5\ntime_limit_s = 12\nseed = 11\n[axes]\nvariant = \"C\"\n"
                                   "payload_t = [1, 2, 3, 4]\n[dispersions]\n\"thrust.stage1\" = { normal = 3 }\n"
                                   "\"wind.speed\" = { normal = 10, unit = \"m/s\" }\nliftoff_delay_s = { uniform = [0, 5] }\n";
  // Without the wall time, wherever it stands.
  auto rows = [&](const std::string& file) {
    std::vector<std::string> out;
    size_t wall = 0;
    for (const std::string& l : lines((dir / file).string())) {
      std::vector<std::string> f = sweep::splitRow(l);
      if (out.empty()) wall = std::find(f.begin(), f.end(), "wall_s") - f.begin();
      f.erase(f.begin() + wall);
      std::string joined;
      for (const std::string& x : f) joined += x + ",";
      out.push_back(joined);
    }
    return out;
  };
  for (const char* jobs : {"1", "2"}) {
    const Ran r = talvor(dir.string(), std::string("sweep d.toml --no-progress --jobs ") + jobs + " --out j" + jobs + ".csv");
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const Ran emit = talvor(dir.string(), "sweep d.toml --emit-jobs --shards 3 --shard-dir shards");
  ASSERT_EQ(emit.code, 0) << emit.err;
  for (const std::string& job : lines((dir / "shards" / "jobs.txt").string())) ASSERT_EQ(std::system(job.c_str()), 0) << job;
  const Ran gathered = talvor(dir.string(), "sweep gather shards --out shards.csv");
  ASSERT_EQ(gathered.code, 0) << gathered.err;

  const std::vector<std::string> one = rows("j1.csv");
  ASSERT_EQ(one.size(), 5u);
  EXPECT_EQ(one[0].substr(one[0].size() - 56), "draw.liftoff_delay_s,draw.thrust.stage1,draw.wind.speed,");
  auto wind = [](const std::string& row) { return row.substr(row.rfind(',', row.size() - 2)); };
  EXPECT_NE(wind(one[1]), wind(one[2])) << "each launch draws its own";
  EXPECT_EQ(rows("j2.csv"), one);
  EXPECT_EQ(rows("shards.csv"), one);
}

}  // namespace

namespace {

// A launch flown again by itself flies what the sweep flew: its parts come
// down where the sweep's did; the run folder then exports its ground track
// and those landings.
TEST_F(SweepRun, LaunchFlownAgainIsTheSweepsLaunch) {
  reference();
  const Ran bad = talvor(dir.string(), "sweep fly '" + kSmall + "' 13");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("has launches 1 to 12, not 13"), std::string::npos) << bad.err;

  const Ran again = talvor(dir.string(), "sweep fly '" + kSmall + "' 1 --out again");
  ASSERT_EQ(again.code, 0) << again.err;
  std::vector<std::string> want;
  for (const std::string& l : lines((dir / "ref.parts.csv").string()))
    if (l.rfind("1,", 0) == 0) want.push_back(l);
  ASSERT_FALSE(want.empty());
  std::vector<std::string> got = lines((dir / "again" / "parts.csv").string());
  got.erase(got.begin());
  EXPECT_EQ(got, want);

  const Ran rep = talvor(dir.string(), "report again --kml a.kml --geojson a.geojson");
  ASSERT_EQ(rep.code, 0) << rep.err;
  const std::string geo = readAll((dir / "a.geojson").string()), kml = readAll((dir / "a.kml").string());
  EXPECT_NE(geo.find("\"type\":\"LineString\""), std::string::npos);
  for (const std::string& row : want) {
    const auto f = sweep::splitRow(row);  // ...,lat_deg,lon_deg: points are lon,lat
    EXPECT_NE(geo.find("[" + f[8] + "," + f[7] + "]"), std::string::npos) << row;
    EXPECT_NE(kml.find("<coordinates>" + f[8] + "," + f[7] + "</coordinates>"), std::string::npos) << row;
  }
}

}  // namespace
