// A dispersed campaign summed up: rank correlations, the spread ellipses of
// the impact points, result files that carry drawn values, and the page's
// campaign built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "sweep/campaign.h"
#include "sweep/summary.h"

namespace fs = std::filesystem;

namespace {

TEST(Campaign, SpearmanOnRanksWithTies) {
  const double nan = 0.0 / 0.0;
  struct Case {
    std::vector<double> x, y;
    double rho;  // NaN: none
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {1, 8, 27, 64, 125}, 1},           // monotone, not linear
      {{1, 2, 3, 4, 5}, {9, 7, 5, 3, 1}, -1},
      {{1, 2, 3, 4}, {1, 1, 2, 2}, 0.894427190999916},     // ties take their mean rank
      {{1, 2, nan, 4, 5}, {2, 1, 100, 4, 3}, 0.6},         // a pair with no value is left out
      {{1, 2, 3}, {5, 5, 5}, nan},                         // an outcome that does not vary
      {{1, 2}, {1, 2}, nan},                               // too few
  };
  for (const Case& c : cases) {
    const double rho = sweep::spearman(c.x, c.y);
    if (std::isnan(c.rho)) EXPECT_TRUE(std::isnan(rho)) << rho;
    else EXPECT_NEAR(rho, c.rho, 1e-12);
  }
}

// Points drawn with a known spread (4 km along a line 30 degrees north of
// east, 1 km across it) give an ellipse of those axes, turned so.
TEST(Campaign, SpreadEllipseHasTheAxesOfTheCovariance) {
  std::mt19937 gen(7);
  std::normal_distribution<double> along(0, 4000), across(0, 1000);
  const double lat0 = 30, lon0 = 179.9, R = 6371010, turn = 30 * M_PI / 180;  // across the date line
  std::vector<talvor::GeoPlace> pts;
  for (int i = 0; i < 20000; ++i) {
    const double u = along(gen), v = across(gen);
    const double e = u * std::cos(turn) - v * std::sin(turn), n = u * std::sin(turn) + v * std::cos(turn);
    double lon = lon0 + e / (R * std::cos(lat0 * M_PI / 180)) * 180 / M_PI;
    if (lon >= 180) lon -= 360;
    pts.push_back({lat0 + n / R * 180 / M_PI, lon, 0});
  }
  EXPECT_TRUE(talvor::spreadEllipse({pts[0], pts[1]}, 1).empty());
  for (double k : {1.0, 3.0}) {
    const std::vector<talvor::GeoPlace> ring = talvor::spreadEllipse(pts, k, 360);
    ASSERT_EQ(ring.size(), 360u);
    // The ring's farthest and nearest places from the centre, and where the farthest lies.
    double far = 0, near = 1e18, farAngle = 0;
    for (const talvor::GeoPlace& p : ring) {
      double dl = std::remainder(p.lonDeg - lon0, 360.0) * M_PI / 180;
      const double e = R * std::cos(lat0 * M_PI / 180) * dl, n = R * (p.latDeg - lat0) * M_PI / 180;
      const double d = std::hypot(e, n);
      if (d > far) {
        far = d;
        farAngle = std::atan2(n, e);
      }
      near = std::min(near, d);
    }
    EXPECT_NEAR(far, k * 4000, k * 4000 * 0.03);
    EXPECT_NEAR(near, k * 1000, k * 1000 * 0.05);
    EXPECT_NEAR(std::remainder(farAngle - turn, M_PI), 0, 0.02);
  }
}

// Rows as a dispersed sweep writes them: the columns, then the drawn values.
struct Fixture {
  fs::path dir;
  std::string result;
  explicit Fixture(const std::string& name) {
    dir = fs::temp_directory_path() / ("campaign_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    result = (dir / "c.csv").string();
  }
  ~Fixture() { fs::remove_all(dir); }
};

std::string draws(double thrust, double wind) {
  char b[64];
  std::snprintf(b, sizeof b, ",%.4f,%.2f", thrust, wind);
  return b;
}

TEST(Campaign, DrawnColumnsAreRankedAgainstTheOutcomes) {
  Fixture f("rank");
  std::string err;
  auto sw = sweep::parse("[axes]\nvariant = \"C\"\nclock = { from = 1, to = 40 }\n", "s.toml", &err);
  ASSERT_TRUE(sw) << err;
  std::ofstream out(f.result);
  out << sweep::headerLine() << ",draw.thrust.stage1,draw.wind.speed\n";
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1, 1);
  sweep::PartRows parts;
  for (long n = 1; n <= 40; ++n) {
    const double thrust = 1 + 0.05 * u(gen), wind = 10 + 5 * u(gen);
    sweep::Outcome o;
    // The apogee follows the thrust; the wind moves nothing.
    o.cutoff = n != 40;
    o.outcome = n == 40 ? "no-cutoff" : "reached";
    o.apogeeErrKm = 100 * (thrust - 1) + 0.01 * u(gen);
    o.perigeeErrKm = u(gen);
    o.propellantKg = 500 - 4000 * (thrust - 1);
    out << sweep::formatRow(sw->launch(n), o) << draws(thrust, wind) << "\n";
    talvor::Part s1{.name = "S1", .cls = "TALVOR\\Talvor_s1", .fate = "landed", .latDeg = 40 + 0.01 * u(gen),
                    .lonDeg = 20 + 0.02 * u(gen)};
    talvor::Part sat{.name = "Sat", .cls = "TalvorSat\\ComSat", .fate = "orbit"};
    parts[n] = sweep::partRows(n, {s1, sat});
  }
  out.close();
  // Parts of a launch the result does not hold are no impact of this campaign.
  parts[41] = sweep::partRows(41, {talvor::Part{.name = "S1", .cls = "TALVOR\\Talvor_s1", .fate = "landed"}});
  ASSERT_TRUE(sweep::writeParts(sweep::partsPath(f.result), parts, &err)) << err;

  sweep::Summary s;
  ASSERT_TRUE(sweep::summarize(f.result, &s, &err)) << err;
  const sweep::Campaign& c = s.campaign;
  EXPECT_TRUE(s.drawsVary) << "drawn values vary the launches: the success rate gets its interval";
  EXPECT_EQ(c.parameters, (std::vector<std::string>{"thrust.stage1", "wind.speed"}));
  ASSERT_EQ(c.spread.at("apogee_err_km").size(), 39u) << "spreads are of the launches that cut off";
  ASSERT_GE(c.sensitivity.size(), 2u);
  EXPECT_EQ(c.sensitivity[0].parameter, "thrust.stage1");
  EXPECT_TRUE(c.sensitivity[0].outcome == "apogee_err_km" || c.sensitivity[0].outcome == "propellant_kg");
  EXPECT_NEAR(std::fabs(c.sensitivity[0].rho), 1, 0.01);
  EXPECT_EQ(c.sensitivity[0].n, 39);
  for (const sweep::Sensitivity& e : c.sensitivity)
    if (e.parameter == "wind.speed") {
      EXPECT_LT(std::fabs(e.rho), 0.5) << e.outcome;
    }
  EXPECT_EQ(c.scatterX.size(), 39u);
  ASSERT_EQ(c.impacts.size(), 1u) << "only what came down";
  EXPECT_EQ(c.impacts[0].cls, "TALVOR\\Talvor_s1");
  EXPECT_EQ(c.impacts[0].points.size(), 40u);
  EXPECT_EQ(c.impacts[0].sigma3.size(), 72u);
  ASSERT_FALSE(c.outliers.empty());
  EXPECT_EQ(c.outliers.back().first, 40) << "the launch that never cut off is worth a look";

  // The page holds what the commands and the exports need.
  const std::string page = sweep::pageData(s, "c.csv", "c.toml", "c.impacts.kml", "c.impacts.geojson").dump();
  for (const char* want : {"\"spec\":\"c.toml\"", "\"kml\":\"c.impacts.kml\"", "\"parameters\":[\"thrust.stage1\"",
                           "\"cls\":\"TALVOR\\\\Talvor_s1\""})
    EXPECT_NE(page.find(want), std::string::npos) << want;
}

TEST(Campaign, OnlyDrawnColumnsMayFollowTheResultColumns) {
  Fixture f("header");
  std::string err;
  sweep::ResultRows r;
  for (const auto& [extra, ok] : std::vector<std::pair<std::string, bool>>{
           {"", true}, {",draw.thrust.stage1,draw.liftoff_delay_s", true}, {",wind", false}, {",draw.", false}}) {
    std::ofstream(f.result) << sweep::headerLine() << extra << "\n";
    EXPECT_EQ(sweep::readResults(f.result, {}, false, &r, &err), ok) << extra << ": " << err;
  }
  // A row carries as many fields as the header names.
  std::ofstream(f.result) << sweep::headerLine() << ",draw.x\n" << sweep::formatRow(sweep::Launch{.number = 1}, {}) << "\n";
  EXPECT_FALSE(sweep::readResults(f.result, {}, false, &r, &err));
  const size_t n = sweep::columns().size();
  EXPECT_NE(err.find("c.csv:2: expected " + std::to_string(n + 1) + " columns, found " + std::to_string(n)),
            std::string::npos)
      << err;
}

}  // namespace

namespace {

// The same features as KML and as GeoJSON: longitude before latitude in
// both, rings closed, names that cannot break either file.
TEST(GeoExport, KmlAndGeoJsonOfTheSameFeatures) {
  using talvor::GeoFeature;
  const std::vector<GeoFeature> features = {
      {GeoFeature::Track, "track <1> & \"2\"", "", "track", {{36.5, 15.25, 0}, {37, 16.5, 1200.5}}},
      {GeoFeature::Point, "S1", "class TALVOR\\Talvor_s1", "TALVOR\\Talvor_s1", {{40.125, -20.5, 0}}},
      {GeoFeature::Area, "S1 1-sigma", "", "ellipse 1-sigma", {{1, 2, 0}, {1, 3, 0}, {2, 3, 0}}},
  };
  const nlohmann::json j = nlohmann::json::parse(talvor::toGeoJson(features));
  ASSERT_EQ(j["type"], "FeatureCollection");
  ASSERT_EQ(j["features"].size(), 3u);
  EXPECT_EQ(j["features"][0]["properties"]["name"], "track <1> & \"2\"");
  EXPECT_EQ(j["features"][0]["geometry"]["type"], "LineString");
  EXPECT_EQ(j["features"][0]["geometry"]["coordinates"][1], nlohmann::json({16.5, 37, 1200.5}));
  EXPECT_EQ(j["features"][1]["geometry"], nlohmann::json({{"type", "Point"}, {"coordinates", {-20.5, 40.125}}}));
  const auto& ring = j["features"][2]["geometry"]["coordinates"][0];
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_EQ(ring.front(), ring.back());

  const std::string kml = talvor::toKml("Sweep <c>", features);
  for (const char* want : {"<name>Sweep &lt;c&gt;</name>", "<name>track &lt;1&gt; &amp; &quot;2&quot;</name>",
                           "<coordinates>15.250000,36.500000,0.0 16.500000,37.000000,1200.5 </coordinates>",
                           "<Point><coordinates>-20.500000,40.125000</coordinates></Point>",
                           "<coordinates>2.000000,1.000000 3.000000,1.000000 3.000000,2.000000 2.000000,1.000000</coordinates>"})
    EXPECT_NE(kml.find(want), std::string::npos) << want << "\n" << kml;
}

}  // namespace
