// A campaign of dispersed launches: how the insertion spreads, which drawn
// value moves it most, and where the parts come down. Any result column named
// "draw.<parameter>" is a dispersed parameter; the parts come from the parts
// file beside the result.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "geoexport.h"
#include "parts_file.h"
#include "results.h"

namespace sweep {

// Spearman's rank correlation (average ranks for ties) of paired values;
// NaN when fewer than 3 pairs or either side does not vary.
double spearman(const std::vector<double>& x, const std::vector<double>& y);

struct Sensitivity {
  std::string parameter, outcome;  // "thrust.stage1", "apogee_err_km"
  double rho = 0;
  long n = 0;
};

struct ImpactGroup {
  std::string cls;                         // the part's class
  std::vector<talvor::GeoPlace> points;    // where each came down
  std::vector<long> launches;              // and of which launch
  std::vector<talvor::GeoPlace> sigma1, sigma3;  // 1- and 3-sigma ellipses (empty below 3 points)
};

struct Campaign {
  std::vector<std::string> parameters;                 // drawn, without "draw."
  std::map<std::string, std::vector<double>> spread;   // outcome column -> values of the launches that cut off
  std::vector<Sensitivity> sensitivity;                // strongest first (by |rho|)
  // The strongest pair's values, launch by launch, for a scatter plot.
  std::vector<double> scatterX, scatterY;
  std::vector<long> scatterLaunch;
  std::vector<ImpactGroup> impacts;
  std::vector<std::pair<long, std::string>> outliers;  // launch, why it stands out
};

// The outcomes a campaign spreads and ranks: the insertion errors and the
// propellant left at cut-off, and whether the orbit was reached (1 or 0).
const std::vector<std::string>& campaignOutcomes();

Campaign campaignOf(const ResultRows& results, const PartRows& parts);

// The impact points and ellipses as map features (for the KML and GeoJSON files).
std::vector<talvor::GeoFeature> impactFeatures(const Campaign& c);

}  // namespace sweep
