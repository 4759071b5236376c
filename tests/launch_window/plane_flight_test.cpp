// Launches into a station's plane (TGT_VESSEL) with the lift-off date that
// `talvor window` writes: in the window every variant ends within 0.01 degree
// of the station's plane, whatever the step length; late by 5 or 20 minutes it
// either still ends in the plane or is refused on the pad, never accepted and
// then run dry. The planes are compared from the two vessels' state vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calm_clock.h"
#include "launch_window.h"
#include "scenario_edit.h"
#include "hostsim.h"
#include "support/run_talvor.h"

namespace {

namespace fs = std::filesystem;
namespace lw = talvor::launchwindow;

// One flight: the variant letter picks the vessel class Talvor_<variant>, payloadT is tonnes
// (written as kilograms in the payload file), boosters adds a BOOSTERS line and dt is the step
// length in seconds.
struct Launch {
  const char* name;
  char variant;
  double payloadT;
  bool boosters;
  double dt;
  double lateS;  // lift-off this long after the window
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const Launch& l, std::ostream* os) { *os << l.name; }

// Station in orbit plus launcher L landed at POS 15.09 36.67, aimed at a 250 km circular orbit at
// 51.6 deg with TGT_VESSEL Station; `talvor window` rewrites the date from this file.
std::string baseScenario(const Launch& l) {
  std::ostringstream o;
  o << "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\nBEGIN_SHIPS\n"
    << "Station:TestVessel\n  STATUS Orbiting Earth\n  RPOS -4753097.2174 2653198.1182 4026808.0421\n"
    << "  RVEL -1656.2123 5207.3769 -5385.9883\nEND\n"
    << "L:Talvor_" << l.variant << "\n  STATUS Landed Earth\n  POS 15.09 36.67\n  HEADING 0\n"
    << "  FAIRINGON 1\n  STAGE 0\n";
  if (l.boosters) o << "  BOOSTERS\n";
  o << "  GLIMIT 4\n  GTVACC 6\n  TGT_APOGEE 250000\n  TGT_PERIGEE 250000\n  TGT_INC 51.6\n  MET -10\n"
    << "  LAUNCH_SITE 1\n  AP 1\n  TGT_VESSEL Station\nEND\nEND_SHIPS\n";
  return o.str();
}

std::string readWhole(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one flight ended with: refused on the pad, cut off (launch report written), whether it left
// the ground, and the angle between the launcher's plane and the station's plane.
struct Flown {
  bool refused = false, cutoff = false, liftOff = false;
  double relIncDeg = 0;
  std::string refusal;
};

Flown fly(const Launch& l, const fs::path& dir) {
  Flown f;
  // Starts from an empty directory so no file from an earlier run of the same name is read.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "base.scn") << baseScenario(l);
  const fs::path start = dir / "start.scn";
  // `talvor window` writes start.scn with the window's Date MJD and LAUNCH_MJD, which are read
  // back below.
  const testworld::Ran w = testworld::talvor("window " + (dir / "base.scn").string() + " --write " + start.string());
  EXPECT_EQ(w.code, 0) << w.out;
  talvor::scenario_edit::Text t = talvor::scenario_edit::parse(readWhole(start));
  const std::string text = talvor::scenario_edit::join(t);
  // The number is parsed right after the key: 8 characters for "Date MJD", 10 for "LAUNCH_MJD",
  // with std::stod skipping the space.
  const double date = std::stod(text.substr(text.find("Date MJD") + 8));
  const double zero = std::stod(text.substr(text.find("LAUNCH_MJD") + 10));
  std::ostringstream launch;
  // Twelve significant digits keep 7 decimals of an MJD near 60000, that is 1e-7 day or about
  // 0.009 s.
  launch.precision(12);
  // lateS / 86400 turns seconds into days; 300 s late adds about 0.0034722 day.
  launch << "LAUNCH_MJD " << zero + l.lateS / 86400;
  std::string why;
  // The scenario date moves by the same lateness, so the flight still starts at lift-off time but
  // that much after the window.
  EXPECT_TRUE(talvor::scenario_edit::moveDate(t, date + l.lateS / 86400, &why)) << why;
  // Vessel L gets LAUNCH_MJD in place of the written one plus a PAYLOAD_FILE line naming the
  // payload file written next.
  talvor::scenario_edit::editVessel(t, "L", {"LAUNCH_MJD"}, {launch.str(), "PAYLOAD_FILE flight_payload.cfg"});
  std::ofstream(start) << talvor::scenario_edit::join(t);
  std::ofstream(dir / "flight_payload.cfg") << "MESHNAME = TalvorSat\\ComSat\nNAME = FlightSat\n"
                                               "MODULE = TalvorSat\\ComSat\nWEIGHT = "
                                            << l.payloadT * 1000 << "\n";

  host::SimOptions opt;
  opt.dt = l.dt;
  opt.outDir = dir.string();
  opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
  opt.moduleDirs = {TALVOR_MODULE_DIR};
  opt.calendarTime = calm::kClock;
  // With events not kept, the listener below is the only place a refusal shows up.
  opt.keepEvents = false;
  host::Simulation sim(opt);
  sim.setEventListener([&f](const host::Event& e) {
    // A refusal is a log line starting with "Target Orbit out of Reach"; its whole text is kept
    // for the checks on what it says.
    if (e.kind == host::Event::Log && e.text.rfind("Target Orbit out of Reach", 0) == 0) {
      f.refused = true;
      f.refusal = e.text;
    }
  });
  host::InputError err;
  if (!sim.loadScenario(start.string(), &err)) {
    ADD_FAILURE() << err.what();
    return f;
  }
  const std::string reportName = std::string("Talvor_") + l.variant + "/launchreport.txt";
  bool written = false;
  sim.listen([&](const host::WorldChange& c) {
    // The launch report being written marks cut-off.
    written = written || (c.kind == host::WorldChange::FileWritten && c.file == reportName);
  });
  VESSEL* v = oapiGetVesselInterface(oapiGetVesselByName("L"));
  // The flight ends at 1500 s of sim time, at a refusal, or once the report is written, whichever
  // comes first.
  while (sim.simTime() < 1500 && !f.refused && !written) {
    sim.step();
    // A clear bit 0 of the flight status means the vessel left the ground; once set, liftOff stays
    // true.
    f.liftOff = f.liftOff || !(v->GetFlightStatus() & 1);
  }
  f.cutoff = written;
  if (written) {
    VESSEL* s = oapiGetVesselInterface(oapiGetVesselByName("Station"));
    VECTOR3 r1, v1, r2, v2;
    v->GetRelativePos(v->GetGravityRef(), r1);
    v->GetRelativeVel(v->GetGravityRef(), v1);
    s->GetRelativePos(s->GetGravityRef(), r2);
    s->GetRelativeVel(s->GetGravityRef(), v2);
    const lw::Vec a = lw::planeNormal({r1.x, r1.y, r1.z}, {v1.x, v1.y, v1.z});
    const lw::Vec b = lw::planeNormal({r2.x, r2.y, r2.z}, {v2.x, v2.y, v2.z});
    // The angle between the two orbit normals is the relative inclination; fmin keeps rounding
    // from pushing the dot product past 1, where acos would return NaN.
    f.relIncDeg = std::acos(std::fmin(1.0, a.x * b.x + a.y * b.y + a.z * b.z)) * 180 / M_PI;
  }
  fs::remove_all(dir);
  return f;
}

class IntoThePlane : public ::testing::TestWithParam<Launch> {};

TEST_P(IntoThePlane, EndsInTheStationsPlaneOrIsRefusedOnThePad) {
  const Launch& l = GetParam();
  // The process id and flight name make each run's directory its own, so runs going at the same
  // time do not share files.
  const Flown f = fly(l, fs::temp_directory_path() / ("talvor_plane_" + std::to_string(::getpid()) + "_" + l.name));
  if (f.refused) {
    // Only a late launch may be refused, and then before it leaves the pad,
    // saying how far out of the plane and what it lacks.
    EXPECT_GT(l.lateS, 0) << f.refusal;
    EXPECT_FALSE(f.liftOff);
    // A refusal must say both how much speed is lacking and how far out of the plane the launch
    // would be.
    EXPECT_NE(f.refusal.find("m/s short"), std::string::npos) << f.refusal;
    EXPECT_NE(f.refusal.find("deg out of the target plane"), std::string::npos) << f.refusal;
    return;
  }
  // A flight that was not refused must reach cut-off within the 1500 s limit.
  ASSERT_TRUE(f.cutoff) << "accepted but no cut-off";
  EXPECT_LT(f.relIncDeg, 0.01);
}

// Every variant in the window at the three step lengths; late launches at 0.02 s.
const Launch kLaunches[] = {
    {"M_boosters_20t_dt001", 'M', 20, true, 0.01, 0},   {"M_boosters_20t_dt002", 'M', 20, true, 0.02, 0},
    {"M_boosters_20t_dt005", 'M', 20, true, 0.05, 0},   {"C_3t_dt001", 'C', 3.2, false, 0.01, 0},
    {"C_3t_dt002", 'C', 3.2, false, 0.02, 0},           {"C_3t_dt005", 'C', 3.2, false, 0.05, 0},
    {"H_boosters_20t_dt001", 'H', 20, true, 0.01, 0},   {"H_boosters_20t_dt002", 'H', 20, true, 0.02, 0},
    {"H_boosters_20t_dt005", 'H', 20, true, 0.05, 0},   {"E_10t_dt001", 'E', 10, false, 0.01, 0},
    {"E_10t_dt002", 'E', 10, false, 0.02, 0},           {"E_10t_dt005", 'E', 10, false, 0.05, 0},
    {"L_5t_dt001", 'L', 5, false, 0.01, 0},             {"L_5t_dt002", 'L', 5, false, 0.02, 0},
    {"L_5t_dt005", 'L', 5, false, 0.05, 0},             {"S_5t_dt001", 'S', 5, false, 0.01, 0},
    {"S_5t_dt002", 'S', 5, false, 0.02, 0},             {"S_5t_dt005", 'S', 5, false, 0.05, 0},
    {"B_5t_dt001", 'B', 5, false, 0.01, 0},             {"B_5t_dt002", 'B', 5, false, 0.02, 0},
    {"B_5t_dt005", 'B', 5, false, 0.05, 0},             {"M_boosters_20t_5min_late", 'M', 20, true, 0.02, 300},
    {"M_boosters_20t_20min_late", 'M', 20, true, 0.02, 1200}, {"C_3t_5min_late", 'C', 3.2, false, 0.02, 300},
    {"C_3t_20min_late", 'C', 3.2, false, 0.02, 1200},   {"H_boosters_20t_5min_late", 'H', 20, true, 0.02, 300},
    {"H_boosters_20t_20min_late", 'H', 20, true, 0.02, 1200}, {"E_10t_5min_late", 'E', 10, false, 0.02, 300},
    {"E_10t_20min_late", 'E', 10, false, 0.02, 1200},   {"L_5t_5min_late", 'L', 5, false, 0.02, 300},
    {"L_5t_20min_late", 'L', 5, false, 0.02, 1200},     {"S_5t_5min_late", 'S', 5, false, 0.02, 300},
    {"S_5t_20min_late", 'S', 5, false, 0.02, 1200},     {"B_5t_5min_late", 'B', 5, false, 0.02, 300},
    {"B_5t_20min_late", 'B', 5, false, 0.02, 1200},
};

// Each instance is named after its Launch name.
INSTANTIATE_TEST_SUITE_P(Station, IntoThePlane, ::testing::ValuesIn(kLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
