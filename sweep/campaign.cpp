/*
 * Turns the result rows of a dispersed-launch campaign, together with each launch's part rows,
 * into a Campaign summary. campaignOf splits each result line once and fills parallel per-launch
 * vectors of outcomes and drawn values. spearman then ranks every parameter against every outcome,
 * and the strongest pair feeds the scatter plot. The largest misses and the launches that never
 * cut off become outliers. Landed parts are grouped by class with their ellipses, which
 * impactFeatures turns into map features.
 */
#include "campaign.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace sweep {

namespace {

// Marks a missing or unparsable value, so that later isfinite checks drop it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr size_t kOutliersEach = 10;  // the largest misses, and the launches that never cut off

double number(const std::string& s) {
  if (s.empty()) return kNaN;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole string must parse: "12.5" gives 12.5, while "12.5km" or "" gives NaN.
  return end == s.c_str() + s.size() ? v : kNaN;
}

std::vector<double> ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&v](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    // Tied values share the mean of their 1-based ranks: {5, 3, 5} ranks as {2.5, 1, 2.5}.
    const double mean = (i + j) / 2.0 + 1;
    for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
    i = j + 1;
  }
  return r;
}

}  // namespace

double spearman(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> a, b;
  // Only pairs with both values finite take part.
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      a.push_back(x[i]);
      b.push_back(y[i]);
    }
  if (a.size() < 3) return kNaN;
  // Pearson's correlation of the ranks: right also with ties.
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  // Average ranks keep the rank sum at n(n+1)/2, so the mean rank is (n+1)/2 even with ties.
  const double mean = (a.size() + 1) / 2.0;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < ra.size(); ++i) {
    sab += (ra[i] - mean) * (rb[i] - mean);
    saa += (ra[i] - mean) * (ra[i] - mean);
    sbb += (rb[i] - mean) * (rb[i] - mean);
  }
  // A side with constant ranks has no correlation; NaN avoids dividing by zero.
  if (saa == 0 || sbb == 0) return kNaN;
  return sab / std::sqrt(saa * sbb);
}

// Built once on the first call; its order sets the order of a parameter's sensitivity rows before
// sorting.
const std::vector<std::string>& campaignOutcomes() {
  static const std::vector<std::string> o = {"apogee_err_km", "perigee_err_km", "inc_err_deg", "propellant_kg",
                                             "reached"};
  return o;
}

Campaign campaignOf(const ResultRows& results, const PartRows& parts) {
  Campaign c;
  const std::vector<std::string>& header = results.header.empty() ? columns() : results.header;
  auto index = [&header](const std::string& name) {
    return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  std::vector<size_t> drawCols;
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i].rfind("draw.", 0) == 0) {
      drawCols.push_back(i);
      c.parameters.push_back(header[i].substr(5));
    }
  const size_t cOutcome = index("outcome"), cApo = index("apogee_err_km"), cPeri = index("perigee_err_km");

  // outcome, drawn and launches are parallel: element i belongs to the i-th row in the order
  // results.rows iterates.
  std::map<std::string, std::vector<double>> outcome;  // per launch, NaN where it did not cut off
  std::vector<std::vector<double>> drawn(drawCols.size());
  std::vector<long> launches;
  std::vector<std::pair<double, long>> misses;
  std::vector<long> noCutoff;
  for (const auto& [n, line] : results.rows) {
    const std::vector<std::string> f = splitRow(line);
    launches.push_back(n);
    for (const std::string& o : campaignOutcomes()) {
      // "reached" is always 1 or 0, taken from the outcome column, so it is kept out of spread.
      const double v = o == "reached" ? (f[cOutcome] == "reached" ? 1.0 : 0.0) : number(f[index(o)]);
      outcome[o].push_back(v);
      if (o != "reached" && std::isfinite(v)) c.spread[o].push_back(v);
    }
    for (size_t d = 0; d < drawCols.size(); ++d) drawn[d].push_back(number(f[drawCols[d]]));
    // Larger absolute error of the two: an apogee error of -3.2 and a perigee error of 1.5 give a
    // miss of 3.2.
    const double miss = std::max(std::fabs(number(f[cApo])), std::fabs(number(f[cPeri])));
    if (std::isfinite(miss)) misses.emplace_back(miss, n);
    else if (f[cOutcome] != "reached") noCutoff.push_back(n);
  }

  for (size_t d = 0; d < drawCols.size(); ++d)
    for (const std::string& o : campaignOutcomes()) {
      const double rho = spearman(drawn[d], outcome[o]);
      if (!std::isfinite(rho)) continue;
      long used = 0;
      // Counts the same finite pairs that spearman used, so n matches rho.
      for (size_t i = 0; i < launches.size(); ++i) used += std::isfinite(drawn[d][i]) && std::isfinite(outcome[o][i]);
      c.sensitivity.push_back({c.parameters[d], o, rho, used});
    }
  // Stable, so rows with equal |rho| keep their parameter-then-outcome order.
  std::stable_sort(c.sensitivity.begin(), c.sensitivity.end(),
                   [](const Sensitivity& a, const Sensitivity& b) { return std::fabs(a.rho) > std::fabs(b.rho); });
  if (!c.sensitivity.empty()) {
    const Sensitivity& top = c.sensitivity.front();
    const size_t d = static_cast<size_t>(std::find(c.parameters.begin(), c.parameters.end(), top.parameter) -
                                         c.parameters.begin());
    for (size_t i = 0; i < launches.size(); ++i)
      if (std::isfinite(drawn[d][i]) && std::isfinite(outcome[top.outcome][i])) {
        c.scatterX.push_back(drawn[d][i]);
        c.scatterY.push_back(outcome[top.outcome][i]);
        c.scatterLaunch.push_back(launches[i]);
      }
  }

  // Largest miss first, at most kOutliersEach listed; equal misses stay in launch order.
  std::stable_sort(misses.begin(), misses.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < misses.size() && i < kOutliersEach; ++i) {
    char b[64];
    // Re-splits the stored line for the outcome text, for example "reached, off by 3.2 km at
    // apogee or perigee".
    const std::string outcome = splitRow(results.rows.at(misses[i].second))[cOutcome];
    std::snprintf(b, sizeof b, "%s, off by %.1f km at apogee or perigee", outcome.c_str(), misses[i].first);
    c.outliers.emplace_back(misses[i].second, b);
  }
  for (size_t i = 0; i < noCutoff.size() && i < kOutliersEach; ++i) {
    const std::vector<std::string> f = splitRow(results.rows.at(noCutoff[i]));
    c.outliers.emplace_back(noCutoff[i], "did not cut off: " + f[cOutcome]);
  }

  // Keyed by class, so impacts come out sorted by class name.
  std::map<std::string, ImpactGroup> groups;
  for (const auto& [n, lines] : parts) {
    // Parts of launches without a result row are skipped.
    if (!results.rows.count(n)) continue;
    for (const std::string& line : lines) {
      const std::vector<std::string> f = splitRow(line);  // launch,part,name,class,made_s,fate,landed_s,lat,lon
      // Rows with fewer than nine fields, or a fate other than "landed", are skipped; latitude is
      // field 7 and longitude field 8.
      if (f.size() < 9 || f[5] != "landed") continue;
      ImpactGroup& g = groups[f[3]];
      g.cls = f[3];
      g.points.push_back({number(f[7]), number(f[8]), 0});
      g.launches.push_back(n);
    }
  }
  for (auto& [cls, g] : groups) {
    g.sigma1 = talvor::spreadEllipse(g.points, 1);
    g.sigma3 = talvor::spreadEllipse(g.points, 3);
    c.impacts.push_back(std::move(g));
  }
  return c;
}

std::vector<talvor::GeoFeature> impactFeatures(const Campaign& c) {
  std::vector<talvor::GeoFeature> out;
  for (const ImpactGroup& g : c.impacts) {
    for (size_t i = 0; i < g.points.size(); ++i)
      out.push_back({talvor::GeoFeature::Point, g.cls + " of launch " + std::to_string(g.launches[i]), "", g.cls,
                     {g.points[i]}});
    // Areas are added only when the 1-sigma ellipse exists; both ellipses are empty below 3
    // points.
    if (!g.sigma1.empty()) {
      out.push_back({talvor::GeoFeature::Area, g.cls + " 1-sigma", "", "ellipse 1-sigma", g.sigma1});
      out.push_back({talvor::GeoFeature::Area, g.cls + " 3-sigma", "", "ellipse 3-sigma", g.sigma3});
    }
  }
  return out;
}

}  // namespace sweep
