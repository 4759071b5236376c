// Launch windows: the crossings of a site through a plane against a brute-force
// search of the sign of the plane error, the `talvor window` command on the
// shipped station scenario, its written scenario, and its refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "launch_window.h"
#include "scenario_edit.h"
#include "hostsim.h"
#include "support/run_talvor.h"

namespace {

namespace fs = std::filesystem;
namespace lw = talvor::launchwindow;

constexpr double kRate = 7.292114942213369e-05;  // rad/s, the host's planet
constexpr double kRadius = 6371010;
constexpr double kDeg = M_PI / 180;

lw::Site siteAt(double latDeg, double angleDeg) {
  const double lat = latDeg * kDeg, a = angleDeg * kDeg;
  const lw::Vec r = {kRadius * std::cos(lat) * std::cos(a), kRadius * std::sin(lat), kRadius * std::cos(lat) * std::sin(a)};
  return {r, {-kRate * r.z, 0, kRate * r.x}};
}

// The search the command must agree with: the plane error's sign in 10 s
// steps, worked out here from the site turned about the axis.
std::vector<double> bruteForce(const lw::Site& s, const lw::Vec& n, double span) {
  auto error = [&](double t) {
    const double a = kRate * t, c = std::cos(a), si = std::sin(a);
    const lw::Vec r = {s.r.x * c - s.r.z * si, s.r.y, s.r.x * si + s.r.z * c};
    return r.x * n.x + r.y * n.y + r.z * n.z;
  };
  std::vector<double> out;
  for (double t = 0; t + 10 <= span; t += 10)
    if ((error(t) < 0) != (error(t + 10) < 0)) out.push_back(t + 5);
  return out;
}

struct Plane {
  const char* name;
  double latDeg, siteAngleDeg, incDeg, lanDeg;
};

class Crossings : public ::testing::TestWithParam<Plane> {};

TEST_P(Crossings, AgreeWithTheBruteForceSearchWithin10s) {
  const Plane& p = GetParam();
  const lw::Site s = siteAt(p.latDeg, p.siteAngleDeg);
  const lw::Vec n = lw::planeNormal(p.incDeg * kDeg, p.lanDeg * kDeg);
  const double span = 3 * 86400;
  const std::vector<lw::Opportunity> got = lw::crossings(s, n, 0, span, 7750);
  const std::vector<double> want = bruteForce(s, n, span);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].t, want[i], 10) << "opportunity " << i;
    EXPECT_LT(std::fabs(got[i].planeErrorDeg), 0.005);
    // North- and southbound take turns, once each a sidereal day.
    if (i > 0) {
      EXPECT_NE(got[i].northbound, got[i - 1].northbound);
    }
  }
}

const Plane kPlanes[] = {
    {"station_from_36N", 36.67, 15, 51.6, 120},
    {"sun_synchronous_from_36N", 36.67, 200, 98, 300},
    {"near_its_limit_from_45S", -45.9, 63, 46, 10},
    {"equatorial_site_polar", 0, 0, 90, 45},
};

INSTANTIATE_TEST_SUITE_P(Planes, Crossings, ::testing::ValuesIn(kPlanes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crossings, NoneWhereTheSiteNeverPassesUnderThePlane) {
  const lw::Site s = siteAt(45.9, 0);
  EXPECT_FALSE(lw::reaches(s, lw::planeNormal(30 * kDeg, 0)));
  EXPECT_TRUE(lw::crossings(s, lw::planeNormal(30 * kDeg, 0), 0, 86400, 7750).empty());
  EXPECT_TRUE(lw::reaches(s, lw::planeNormal(134.1 * kDeg, 0)));  // retrograde, as far as 45.9 deg
}

TEST(Crossings, AzimuthIsThePlanesHeadingLessThePadsSpeed) {
  // From the equator into a polar plane: north (or south) a little west of it.
  const lw::Site s = siteAt(0, 0);
  for (const lw::Opportunity& o : lw::crossings(s, lw::planeNormal(90 * kDeg, 45 * kDeg), 0, 86400, 7750)) {
    const double west = std::atan(kRate * kRadius / 7750) / kDeg;
    EXPECT_NEAR(o.azimuthDeg, o.northbound ? 360 - west : 180 + west, 0.01);
  }
}

TEST(ScenarioEdit, MovesOrbitingVesselsAndEditsOnlyTheNamedBlock) {
  const double radius = 6771010, speed = std::sqrt(lw::kMu / radius);
  const std::string text =
      "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\nBEGIN_SHIPS\n"
      "Station:TestVessel\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 " +
      std::to_string(speed) + "\nEND\n"
      "Pad:TestVessel\n  STATUS Landed Earth\n  POS 15 36\nEND\n"
      "L:Talvor_C\n  STATUS Landed Earth\n  MET -10 ; comment\n  met_extra 1\nEND\nEND_SHIPS\n";
  talvor::scenario_edit::Text t = talvor::scenario_edit::parse(text);
  EXPECT_EQ(talvor::scenario_edit::launcherName(t), "L");
  ASSERT_TRUE(talvor::scenario_edit::editVessel(t, "l", {"MET"}, {"LAUNCH_MJD 60000.6"}));
  EXPECT_FALSE(talvor::scenario_edit::editVessel(t, "Nobody", {}, {"X"}));
  // A whole circular orbit on: back where it was.
  const double period = 2 * M_PI * radius / speed;
  std::string why;
  ASSERT_TRUE(talvor::scenario_edit::moveDate(t, 60000.5 + period / 86400, &why)) << why;
  const std::string out = talvor::scenario_edit::join(t);
  EXPECT_NE(out.find("L:Talvor_C\n  STATUS Landed Earth\n  met_extra 1\n  LAUNCH_MJD 60000.6\nEND\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  POS 15 36\n"), std::string::npos);
  std::istringstream in(out.substr(out.find("RPOS")));
  std::string key;
  double x, y, z;
  in >> key >> x >> y >> z;
  EXPECT_NEAR(x, 6771010, 1);
  EXPECT_NEAR(std::hypot(y, z), 0, 1);

  talvor::scenario_edit::Text none = talvor::scenario_edit::parse("BEGIN_SHIPS\nEND_SHIPS\n");
  EXPECT_FALSE(talvor::scenario_edit::moveDate(none, 60001, &why));
  EXPECT_NE(why.find("Date MJD"), std::string::npos);
}

const std::string kStation = std::string(TALVOR_SOURCE_DIR) + "/scenarios/station_window.scn";

// The command on the shipped station scenario: its list agrees with the
// brute-force search on the site and plane the host gives, and the scenario
// it writes lifts off in the window.
TEST(WindowCommand, ListsTheCrossingsAndWritesALaunchInTheFirst) {
  const fs::path dir = fs::temp_directory_path() / ("talvor_window_cmd_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out.scn").string();
  const testworld::Ran r = testworld::talvor("window " + kStation + " --days 2 --json --write " + out);
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  const auto& list = j["opportunities"];
  ASSERT_GE(list.size(), 4u) << r.out;  // two a day

  // The site and the station as the host has them at the scenario's date.
  lw::Site site;
  lw::Vec n;
  double epoch;
  {
    host::SimOptions opt;
    opt.outDir = (dir / "run").string();
    opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
    opt.moduleDirs = {TALVOR_MODULE_DIR};
    opt.keepEvents = false;
    host::Simulation sim(opt);
    host::InputError err;
    ASSERT_TRUE(sim.loadScenario(kStation, &err)) << err.what();
    epoch = sim.mjd();
    VECTOR3 a, b;
    VESSEL* l = oapiGetVesselInterface(oapiGetVesselByName("Talvor-C"));
    l->GetRelativePos(l->GetGravityRef(), a);
    l->GetRelativeVel(l->GetGravityRef(), b);
    site = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    VESSEL* st = oapiGetVesselInterface(oapiGetVesselByName("Station"));
    st->GetRelativePos(st->GetGravityRef(), a);
    st->GetRelativeVel(st->GetGravityRef(), b);
    n = lw::planeNormal({a.x, a.y, a.z}, {b.x, b.y, b.z});
  }
  const std::vector<double> want = bruteForce(site, n, 2 * 86400);
  ASSERT_EQ(list.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(list[i]["t_s"].get<double>(), want[i], 10);
    EXPECT_NEAR((list[i]["mjd"].get<double>() - epoch) * 86400, want[i], 10);
    EXPECT_TRUE(list[i].contains("phase_deg"));
  }
  EXPECT_NEAR(j["plane"]["inclination_deg"].get<double>(), 51.6, 1e-3);

  // The written scenario: its countdown ends at the first opportunity.
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const double zero = std::stod(s.substr(s.find("\n  LAUNCH_MJD") + 13));
  const double date = std::stod(s.substr(s.find("\n  Date MJD") + 11));
  EXPECT_NEAR((zero - list[0]["mjd"].get<double>()) * 86400, 1.4, 1e-3);
  EXPECT_NEAR((zero - date) * 86400, 120, 1e-3);  // the scenario's own countdown
  EXPECT_NE(s.find("TGT_VESSEL Station"), std::string::npos);
  fs::remove_all(dir);
}

struct Bad {
  const char* name;
  const char* args;
  const char* says;
};

class WindowRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(WindowRefuses, WithExitCode2AndAClearMessage) {
  const Bad& b = GetParam();
  const testworld::Ran r = testworld::talvor(std::string(b.args));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find(b.says), std::string::npos) << r.out;
}

const Bad kBad[] = {
    {"unknown_vessel", "window station_window --target Nobody", "no vessel named \"Nobody\""},
    {"target_in_no_orbit", "window station_window --target Talvor-C", "is in no orbit"},
    {"node_out_of_range", "window station_window --lan 400 --inc 51.6", "--lan"},
    {"inclination_out_of_range", "window station_window --lan 10 --inc -3", "--inc"},
    {"site_cannot_reach", "window station_window --lan 10 --inc 20", "cannot launch into it"},
    {"no_target", "window talvor_C", "no target plane"},
    {"no_scenario", "window no_such_scenario", "cannot read the scenario"},
    {"fly_unknown_vessel", "fly station_window --target-vessel Nobody --out /tmp/talvor_window_badfly",
     "no vessel named \"Nobody\""},
    {"fly_node_out_of_range", "fly station_window --target-lan 361", "--target-lan"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, WindowRefuses, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
