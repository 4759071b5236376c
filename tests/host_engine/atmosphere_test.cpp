// The atmosphere against the published US Standard Atmosphere 1976 table,
// evaluated at the geometric altitude of each layer base.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "atmosphere.h"

namespace {
struct Row {
  double H, Z, T, p, rho, a;
};
std::vector<Row> table() {
  std::ifstream in(TALVOR_SOURCE_DIR "/tests/host_engine/data/us1976.csv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'H') continue;
    for (char& c : line)
      if (c == ',') c = ' ';
    Row r;
    std::istringstream(line) >> r.H >> r.Z >> r.T >> r.p >> r.rho >> r.a;
    rows.push_back(r);
  }
  return rows;
}
}  // namespace

TEST(Atmosphere, MatchesThe1976TableAtLayerBases) {
  auto rows = table();
  ASSERT_GE(rows.size(), 7u);
  for (const Row& r : rows) {
    if (r.H > 71) continue;  // the 0..71 km bases; the top is checked below
    host::AtmState s = host::atmosphere(r.Z * 1000.0);
    SCOPED_TRACE("H = " + std::to_string(r.H) + " km");
    EXPECT_NEAR(s.T / r.T, 1.0, 0.005);
    EXPECT_NEAR(s.p / r.p, 1.0, 0.005);
    EXPECT_NEAR(s.rho / r.rho, 1.0, 0.005);
    EXPECT_NEAR(s.a / r.a, 1.0, 0.005);
  }
}

TEST(Atmosphere, GeometricAltitudeIsConvertedToGeopotential) {
  // 11 km geometric lies above the tropopause base (11 km geopotential = 11.019 km geometric).
  EXPECT_NEAR(host::atmosphere(11000.0).T, 216.77, 0.02);
}

TEST(Atmosphere, TailAbove86kmIsContinuousAndFallsMonotonically) {
  host::AtmState below = host::atmosphere(85999.0), above = host::atmosphere(86001.0);
  EXPECT_NEAR(above.rho / below.rho, 1.0, 1e-3);
  EXPECT_NEAR(above.p / below.p, 1.0, 1e-3);
  auto rows = table();
  EXPECT_NEAR(host::atmosphere(86000.0).rho / rows.back().rho, 1.0, 0.005);
  double prev = below.rho;
  for (double z = 86500; z < 400000; z += 500) {
    double rho = host::atmosphere(z).rho;
    ASSERT_LT(rho, prev) << z;
    ASSERT_GT(rho, 0) << z;
    prev = rho;
  }
  EXPECT_LT(host::atmosphere(250000.0).rho, 1e-15);
}
