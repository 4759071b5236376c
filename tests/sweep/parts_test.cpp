// Where the parts of a launch come down: followed through the host's changes,
// recorded in the planet frame, kept beside the result file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "hostsim.h"
#include "parts.h"
#include "sweep/launches.h"
#include "sweep/parts_file.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
  double t, lat, lon, alt;
};

// The distance between two places on the mean sphere [m].
double metres(double lat0, double lon0, double lat1, double lon1) {
  const double r = M_PI / 180, R = 6371010;
  const double a = std::sin((lat1 - lat0) * r / 2), b = std::sin((lon1 - lon0) * r / 2);
  return 2 * R * std::asin(std::sqrt(a * a + std::cos(lat0 * r) * std::cos(lat1 * r) * b * b));
}

// A Talvor-C flight from just before lift-off until its parts are down. The
// test looks at every part in every step (a trace of its own), and checks
// that where the watch says each came down is where that trace meets 100 m.
TEST(SpentParts, LandingPointIsWhereTheTraceMeets100m) {
  const fs::path dir = fs::path(TALVOR_BINARY_DIR) / "parts_test";
  fs::remove_all(dir);
  sweep::Launch l;
  l.variant = 'C';
  l.payloadT = 5;
  sweep::Settings s;
  s.countdownS = 10;
  std::string err;
  ASSERT_TRUE(talvor::launch::writeLaunchFiles(sweep::describe(l, s), sweep::scenarioText(l, s), dir.string(), &err)) << err;

  host::SimOptions opt;
  opt.dt = l.dt;
  opt.outDir = dir.string();
  opt.configDirs = {std::string(TALVOR_SOURCE_DIR) + "/config"};
  opt.moduleDirs = {TALVOR_MODULE_DIR};
  opt.calendarTime = 1700000000;
  host::Simulation sim(opt);
  host::InputError ierr;
  ASSERT_TRUE(sim.loadScenario((dir / "start.scn").string(), &ierr)) << ierr.what();

  talvor::PartWatch watch;
  watch.follow(sim);
  // By handle while a part is there, by name once it is gone.
  std::map<OBJHANDLE, std::pair<std::string, std::vector<Sample>>> traces;
  std::map<std::string, std::vector<Sample>> gone;
  sim.listen([&](const host::WorldChange& c) {
    if (c.kind != host::WorldChange::VesselDeleted) return;
    if (auto it = traces.find(c.vessel); it != traces.end()) {
      gone[it->second.first] = std::move(it->second.second);
      traces.erase(it);
    }
  });
  const std::vector<OBJHANDLE> first = sim.vessels();
  bool over = false;
  while (sim.simTime() < 3600) {
    sim.step();
    watch.step();
    const auto all = sim.vessels();
    for (size_t i = 0; i < all.size(); ++i) {
      if (std::find(first.begin(), first.end(), all[i]) != first.end()) continue;
      double lat, lon;
      const VECTOR3 p = host::poseOf(all[i]).pos;
      talvor::latLonOf(p, &lat, &lon);
      auto& [name, tr] = traces[all[i]];
      name = oapiGetVesselInterface(all[i])->GetName();
      tr.push_back({sim.simTime(), lat, lon, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - 6371010});
    }
    if (!over && fs::exists(dir / "Talvor_C" / "launchreport.txt")) {
      over = true;
      watch.judge();
    }
    if (over && !watch.falling()) break;
  }
  watch.finish();
  ASSERT_TRUE(over) << "the launch did not cut off";

  size_t landed = 0;
  for (const talvor::Part& p : watch.parts()) {
    if (p.fate != "landed") continue;
    ++landed;
    ASSERT_TRUE(gone.count(p.name)) << p.name;
    const std::vector<Sample>& tr = gone[p.name];
    SCOPED_TRACE(p.name + " (" + p.cls + ")");
    ASSERT_GE(tr.size(), 2u);
    const Sample &a = tr[tr.size() - 2], &b = tr.back();
    // Its last look was above 100 m, and it went in the next step.
    EXPECT_GE(b.alt, 100.0);
    EXPECT_NEAR(p.landedS, b.t + l.dt, 1e-6);
    // Carried on from its last two looks, the trace crosses 100 m within the
    // next step; the landing point is that crossing, give or take the step's
    // way along.
    const double k = (b.alt - 100) / (a.alt - b.alt);
    ASSERT_LE(k, 1.0) << "the trace would not reach 100 m in the next step";
    const double lat = b.lat + (b.lat - a.lat) * k, lon = b.lon + (b.lon - a.lon) * k;
    const double step = metres(a.lat, a.lon, b.lat, b.lon);
    EXPECT_LE(metres(lat, lon, p.latDeg, p.lonDeg), step + 1.0);
  }
  EXPECT_EQ(landed, 3u) << "a Talvor-C lets go its first stage and two fairing halves";
  EXPECT_EQ(gone.size(), landed);
}

TEST(SpentParts, PartsFileKeepsWholeRowsOfWholeLaunches) {
  const fs::path dir = fs::path(TALVOR_BINARY_DIR) / "parts_file_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_EQ(sweep::partsPath("a/run.csv"), "a/run.parts.csv");
  EXPECT_EQ(sweep::partsPath("run"), "run.parts.csv");

  talvor::Part down{.name = "Talvor-S1", .cls = "TALVOR\\Talvor_s1", .madeS = 150.5, .fate = "landed",
                    .landedS = 410.25, .latDeg = 37.5, .lonDeg = -170.25};
  talvor::Part up{.name = "Sat, one", .cls = "TalvorSat\\ComSat", .madeS = 590, .fate = "orbit"};
  sweep::PartRows rows;
  rows[3] = sweep::partRows(3, {down, up});
  EXPECT_EQ(rows[3][0], "3,1,Talvor-S1,TALVOR\\Talvor_s1,150.50,landed,410.25,37.500000,-170.250000");
  EXPECT_EQ(rows[3][1], "3,2,Sat  one,TalvorSat\\ComSat,590.00,orbit,,,") << "a comma in a name never splits a row";
  const std::string path = (dir / "r.parts.csv").string();
  std::string err;
  ASSERT_TRUE(sweep::writeParts(path, rows, &err)) << err;
  // A row cut short by an interruption is dropped on reading.
  { std::ofstream(path, std::ios::app) << "4,1,Talvor-S1"; }
  sweep::PartRows back;
  ASSERT_TRUE(sweep::readParts(path, &back, &err)) << err;
  EXPECT_EQ(back, rows);

  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"launch,part\n", "r.parts.csv:1: not a parts file of this version"},
           {sweep::partsHeader() + "\n1,1,x\n", "r.parts.csv:2: expected 9 columns, found 3"},
           {sweep::partsHeader() + "\n+1,1,a,b,1,landed,2,3,4\n", "r.parts.csv:2: \"+1\" is not a launch number"}}) {
    std::ofstream(path) << text;
    EXPECT_FALSE(sweep::readParts(path, &back, &err));
    EXPECT_NE(err.find(message), std::string::npos) << err;
  }
}

}  // namespace
