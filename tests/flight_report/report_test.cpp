// The flight report as a user makes it: `talvor report RUN_DIR` refuses a
// missing or malformed trace with file and line; `talvor fly --report` and
// `talvor report` on its folder give the same page; the run record says where
// every falling part comes down.
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/run_talvor.h"
#include "support/sim_world.h"

namespace fs = std::filesystem;
using testworld::Ran;
using testworld::readFile;
using testworld::talvor;

namespace {

// The rows of a small CSV file (no quoted fields), by the first column.
std::map<std::string, std::map<std::string, std::string>> table(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::vector<std::string> head;
  std::map<std::string, std::map<std::string, std::string>> out;
  for (bool first = true; std::getline(in, line); first = false) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, ',');) f.push_back(x);
    if (first) head = f;
    else
      for (size_t i = 0; i < f.size() && i < head.size(); ++i) out[f[0]][head[i]] = f[i];
  }
  return out;
}

class FlightReport : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("talvor_report_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  FlightReport() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~FlightReport() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
};

}  // namespace

TEST_F(FlightReport, AMissingOrMalformedTraceIsBadInput) {
  const std::string head = "time_s,met_s,vessel,class,stage,altitude_m\n";
  struct Case {
    std::string name, trace, says;  // trace "": no trace file at all
  } cases[] = {
      {"none", "", "trace.csv: no trace in the run folder"},
      {"header", "t,altitude\n0,1\n", "trace.csv:1: not a trace"},
      {"fields", head + "0,-1,L,C,0,10\n1,0,L,C,0\n", "trace.csv:3: 5 fields, the header names 6"},
      {"number", head + "0,-1,L,C,0,10\n1,0,L,C,0,ten\n", "trace.csv:3: altitude_m is not a number: \"ten\""},
      {"quote", head + "0,-1,\"L,C,0,10\n", "trace.csv:2: a quoted field is not closed"},
      {"backwards", head + "5,-1,L,C,0,10\n4,0,L,C,0,10\n", "trace.csv:3: time_s must be given and must not go back"},
      {"empty", head, "trace.csv: the trace has no rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path run = dir / c.name;
    fs::create_directories(run);
    if (!c.trace.empty()) write(c.name + "/trace.csv", c.trace);
    Ran r = talvor("report " + run.string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find((run / c.says).string()), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(run / "report.html"));
  }
  Ran r = talvor("report " + (dir / "nowhere").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("nowhere: no such run folder"), std::string::npos) << r.out;
}

TEST_F(FlightReport, FlyReportIsTheReportOfItsRunFolder) {
  const fs::path run = dir / "run", page = dir / "fly.html", again = dir / "again.html";
  Ran r = talvor("fly --quiet --clock 1700000000 --out " + run.string() + " --report " + page.string());
  if (r.code == 1 && r.out.find("not built") != std::string::npos) GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("talvor: flight report " + page.string()), std::string::npos) << r.out;

  // The trace keeps its columns and adds the report's at the end.
  const std::string trace = readFile(run / "trace.csv");
  EXPECT_EQ(trace.rfind("time_s,met_s,vessel,class,stage,altitude_m,surface_speed_ms,orbital_speed_ms,pitch_deg,"
                        "heading_deg,mass_kg,main_throttle,dynamic_pressure_pa,mach,acceleration_ms2,latitude_deg,"
                        "longitude_deg,apoapsis_m,periapsis_m,inclination_deg,own_altitude_m,ideal_dv_ms,gravity_loss_ms,"
                        "drag_loss_ms,steering_loss_ms,angle_of_attack_deg,q_alpha_pa_deg\n", 0), 0u);
  // The run record: the launch, its events and where its parts went.
  EXPECT_NE(readFile(run / "run.ini").find("payload_kg = 3200\n"), std::string::npos);
  const std::string events = readFile(run / "events.csv");
  EXPECT_NE(events.find(",created,Tfairing1_1,TALVOR\\Tfairing1_1\n"), std::string::npos) << events;
  EXPECT_NE(events.find(",released,Talvor-C,TALVOR\\PadTa\n"), std::string::npos) << events;
  EXPECT_EQ(events.find("sound,Talvor-C,play slot 1 Sound\\Talvor\\countdown-30_un.wav", events.find("countdown-30") + 1),
            std::string::npos) << "a cue repeated in every frame is recorded once";
  auto vessels = table(run / "vessels.csv");
  EXPECT_EQ(vessels["Talvor-C"]["status"], "orbit");
  EXPECT_EQ(vessels["Ts1"]["status"], "falling");
  EXPECT_FALSE(vessels["Ts1"]["impact_latitude_deg"].empty());

  r = talvor("report " + run.string() + " -o " + again.string());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string html = readFile(page);
  EXPECT_EQ(html, readFile(again));
  EXPECT_EQ(html.find("<script src"), std::string::npos);  // everything inline
  EXPECT_NE(html.find("\"status\":\"reached\""), std::string::npos);
  EXPECT_EQ(html.find("Payload release"), std::string::npos) << "leaving the pad is no payload release";

  // The ascent's losses add up: what the engines gave (thrust over mass, the
  // rocket equation over the propellant burnt) less gravity, drag and steering
  // is the speed gained from lift-off to cut-off.
  std::map<std::string, double> a;
  {
    std::istringstream in(readFile(run / "ascent.ini"));
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find(" = "); eq != std::string::npos) a[line.substr(0, eq)] = std::stod(line.substr(eq + 3));
  }
  ASSERT_EQ(a.size(), 10u) << readFile(run / "ascent.ini");
  EXPECT_GT(a["ideal_dv_ms"], 8000);
  for (const char* loss : {"gravity_loss_ms", "drag_loss_ms", "steering_loss_ms"}) EXPECT_GT(a[loss], 10) << loss;
  EXPECT_NEAR(a["ideal_dv_ms"] - a["gravity_loss_ms"] - a["drag_loss_ms"] - a["steering_loss_ms"],
              a["velocity_gained_ms"], 2.0);
  EXPECT_GT(a["max_q_time_s"], a["liftoff_time_s"] + 20);
  EXPECT_GT(a["max_q_pa"], 10000);
  EXPECT_GT(a["max_q_alpha_pa_deg"], 0);
  EXPECT_NE(html.find("\"ascent\":{\"drag_loss_ms\""), std::string::npos) << "the page has them";
}

// Links planted in a reused run folder, as the temporary of each file a run
// writes and as the file itself: nothing is written through them, and every
// file is a file of its own afterwards. `talvor report` likewise.
TEST_F(FlightReport, NothingIsWrittenThroughALinkInTheRunFolder) {
  const fs::path run = dir / "run", victim = dir / "victim.txt";
  write("victim.txt", "precious\n");
  fs::create_directories(run);
  const std::vector<std::string> files = {"run.ini", "events.csv", "vessels.csv", "trace.csv", "report.html"};
  auto plant = [&](const std::vector<std::string>& names) {
    for (const std::string& f : names)
      for (const fs::path& p : {run / f, run / (f + ".part")}) {
        fs::remove(p);
        fs::create_symlink(victim, p);
      }
  };
  auto untouched = [&](const std::vector<std::string>& names) {
    EXPECT_EQ(readFile(victim), "precious\n");
    for (const std::string& f : names) {
      SCOPED_TRACE(f);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(run / f)));
      EXPECT_FALSE(fs::exists(fs::symlink_status(run / (f + ".part"))));
    }
  };
  plant(files);
  Ran r = talvor("fly rocket --quiet --for 5 --out " + run.string() + " --report");
  if (r.code == 1 && r.out.find("not built") != std::string::npos) GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  untouched(files);

  plant({"report.html"});
  r = talvor("report " + run.string());
  ASSERT_EQ(r.code, 0) << r.out;
  untouched({"report.html"});
}

// A body thrown up and east from 200 km comes down where the run record said
// it would: the prediction turns the planet under the path the right way.
TEST_F(FlightReport, AFallingPartComesDownWhereTheRecordSaid) {
  const double r = host::planet::kRadius + 200000;
  std::ostringstream ship;
  ship.precision(17);
  ship << "L:TestVessel\n  STATUS Orbiting Earth\n  RPOS 0 0 " << r << "\n  RVEL " << -(r * host::planet::kOmega + 1500)
       << " 600 1200\n  AROT 0 0 0\nEND\n";
  const std::string scn = write("throw.scn", testworld::scenarioText("60000.5", ship.str()));
  Ran early = talvor("fly " + scn + " --quiet --for 1 --out " + (dir / "early").string());
  Ran late = talvor("fly " + scn + " --quiet --for 1500 --out " + (dir / "late").string());
  ASSERT_EQ(early.code, 0) << early.out;
  ASSERT_EQ(late.code, 0) << late.out;
  auto said = table(dir / "early" / "vessels.csv")["L"], came = table(dir / "late" / "vessels.csv")["L"];
  ASSERT_EQ(said["status"], "falling");
  ASSERT_EQ(came["status"], "landed");
  const double flight = std::stod(said["impact_in_s"]);
  EXPECT_GT(flight, 100);
  // Without the turn of the planet the longitude would be off by about a
  // degree in every 4 minutes of flight.
  EXPECT_NEAR(std::stod(said["impact_latitude_deg"]), std::stod(came["latitude_deg"]), 0.2);
  EXPECT_NEAR(std::stod(said["impact_longitude_deg"]), std::stod(came["longitude_deg"]), 0.2);
}

// The timeline names what happened in flights of other kinds: boosters, the
// escape tower, a countdown hold, a failure that ends the flight.
TEST_F(FlightReport, TheTimelineNamesEachKindOfEvent) {
  const std::string noFailures = "COUNTDOWN_STOP = 0\nSCRUB = 0\nS0_FAILURE = 0\nS1_FAILURE = 0\n";
  struct Case {
    std::string name, scenario, failures;  // failures: the launcher's failure chances, "" the shipped ones
    std::vector<std::string> labels;       // in this order among the timeline's labels
    std::string status;
  } cases[] = {
      {"boosters", "talvor_H", "", {"Lift-off", "Max-q", "Booster separation", "Stage separation", "Engine cut-off"}, "reached"},
      {"tower", "talvor_L_crew", "", {"Stage separation", "Escape tower jettison", "Fairing separation"}, "reached"},
      {"hold", "default", "COUNTDOWN_STOP = 100\nSCRUB = 0\nS0_FAILURE = 0\nS1_FAILURE = 0\n",
       {"Countdown hold", "Lift-off", "Engine cut-off"}, "reached"},
      {"failure", "default", "COUNTDOWN_STOP = 0\nSCRUB = 0\nS0_FAILURE = 100\nS1_FAILURE = 0\n",
       {"Lift-off", "Max-q", "Flight termination"}, "no-cutoff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path run = dir / c.name;
    const std::string folder = c.scenario == "talvor_H" ? "Talvor_H" : c.scenario == "talvor_L_crew" ? "Talvor_L" : "Talvor_C";
    if (!c.failures.empty()) write(c.name + "/" + folder + "/failures.cfg", c.failures);
    Ran r = talvor("fly " + c.scenario + " --quiet --clock 1700000000 --out " + run.string() + " --report");
    if (r.code == 1 && r.out.find("not built") != std::string::npos) GTEST_SKIP() << r.out;
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string html = readFile(run / "report.html");
    size_t at = html.find("\"timeline\":[");
    ASSERT_NE(at, std::string::npos);
    for (const std::string& label : c.labels) {
      size_t next = html.find("\"label\":\"" + label + "\"", at);
      EXPECT_NE(next, std::string::npos) << label << " after the previous one";
      if (next != std::string::npos) at = next;
    }
    EXPECT_NE(html.find("\"outcome\":{\"status\":\"" + c.status + "\""), std::string::npos);
  }
}
