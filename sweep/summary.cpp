/*
 * Reads a finished result file and condenses it into per-configuration tallies, a list of causes
 * and per-cell figures. It prints them as a table and writes an HTML page carrying them as JSON.
 * summarize groups rows by variant, boosters, crew and guidance, and within each group by payload
 * and target apogee. It then reads the parts file beside the results to build the campaign
 * figures. pageData turns a Summary into the page's JSON. summary runs the whole: it prints,
 * writes the impact files, then writes the page, which needs the built script from assetsDir.
 */
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "launch.h"
#include "jsontext.h"
#include "page.h"
#include "results.h"
#include "safefile.h"

namespace sweep {

namespace {

// Variant letters in the order configurations are listed; a letter's index starts its sort key in
// summarize.
constexpr const char* kVariants = "MCHELSB";
// The outcome columns of the printed table and of the page, in this order. Other outcomes are
// still counted per configuration, but the table gives them no column.
const std::vector<std::string> kOutcomes = {"reached", "missed",  "no-cutoff",   "scrubbed",
                                           "failed",  "crashed", "out-of-reach"};

// Index of a named column in columns(); a name not there gives columns().size().
int col(const char* name) {
  const auto& c = columns();
  return static_cast<int>(std::find(c.begin(), c.end(), name) - c.begin());
}

talvor::PageJson jsonNum(double v) { return talvor::jsonSignificant(v, 6); }

std::string name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A missing or unreadable file reads as an empty string, which summary takes as a script not
// built.
std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Wilson score interval for k successes in n trials at 95 % (z about 1.96), clamped to [0, 1];
// with no trials it is the whole range. For k = 9 and n = 10, z²/n is about 0.384, the centre
// about 0.789 and the half-width about 0.193, giving [0.596, 0.982].
void wilson(long k, long n, double* lo, double* hi) {
  if (n <= 0) {
    *lo = 0;
    *hi = 1;
    return;
  }
  const double z = 1.959963984540054, p = static_cast<double>(k) / n, z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  *lo = std::max(0.0, centre - half);
  *hi = std::min(1.0, centre + half);
}

bool summarize(const std::string& resultPath, Summary* out, std::string* err) {
  ResultRows r;
  // With no sweep or shard to compare with, any file with the fixed columns and draw columns
  // reads; a missing file fails.
  if (!readResults(resultPath, Expect{}, false, &r, err)) return false;
  *out = Summary{};
  // Per configuration: its summary and, per (payload, apogee) cell, the cell, its cut-off misses
  // for the median, and the worst miss seen so far.
  struct Acc {
    ConfigSummary c;
    std::map<std::pair<double, double>, std::pair<Cell, std::vector<double>>> cells;
    std::map<std::pair<double, double>, double> worstMiss;
  };
  std::map<std::string, Acc> acc;  // sort key -> accumulation
  std::map<std::string, long> causes;
  std::set<std::string> clocks;
  const int cOutcome = col("outcome"), cFailure = col("failure"), cHold = col("hold_s"),
            cReason = col("hold_reason"), cNote = col("note");
  for (const auto& [n, line] : r.rows) {
    const std::vector<std::string> f = splitRow(line);
    const char v = f[col("variant")].empty() ? '?' : f[col("variant")][0];
    const bool boosters = f[col("boosters")] == "1", crewed = f[col("crewed")] == "1",
               unified = f[col("guidance")] == "1";
    const bool twoWays = talvor::launch::hasBoosters(v);
    std::string label = std::string("Talvor_") + v + (twoWays ? (boosters ? " +B" : " -B") : "") +
                        (crewed ? " crewed" : "") + (unified ? " unified" : "");
    const size_t order = std::string(kVariants).find(v);
    // The key digits are the variant index, then boosters before none, uncrewed before crewed, and
    // other guidance before unified. For example, C with boosters, uncrewed and unified gives
    // "1001". The map lists configurations in key order.
    const std::string key =
        std::to_string(order) + (boosters ? "0" : "1") + (crewed ? "1" : "0") + (unified ? "1" : "0");
    Acc& a = acc[key];
    a.c.label = label;
    ++a.c.launches;
    const std::string& outcome = f[cOutcome];
    ++a.c.outcomes[outcome];
    clocks.insert(f[col("clock")]);

    // One row can add to more than one cause: its outcome here, then a hold it flew through, then
    // an upper-stage engine out it survived. The counts can therefore sum past the number of
    // launches.
    if (outcome == "missed") ++causes["missed: cut off outside the tolerance"];
    else if (outcome == "no-cutoff") ++causes["no cut-off within the time limit"];
    else if (outcome == "scrubbed") ++causes["scrubbed: " + (f[cReason].empty() ? std::string("no cause shown") : f[cReason])];
    else if (outcome == "failed") ++causes["failed: " + (f[cFailure].empty() ? std::string("launcher lost") : f[cFailure] + " failure") + ", flight terminated"];
    else if (outcome == "crashed") ++causes["crashed: " + f[cNote]];
    else if (outcome == "out-of-reach") ++causes["out of reach: refused on the pad"];
    // A scrubbed launch's hold is already its cause above.
    if (outcome != "scrubbed" && std::atof(f[cHold].c_str()) > 0)
      ++causes["held, then flew: " + (f[cReason].empty() ? std::string("no cause shown") : f[cReason])];
    if (outcome != "failed" && f[cFailure].rfind("upper-stage", 0) == 0) ++causes["upper-stage engine out, flew on"];

    // atof reads an empty field as 0, so crewed launches, which have no payload, fall in the 0 t
    // cells.
    const double payload = std::atof(f[col("payload_t")].c_str()), apogee = std::atof(f[col("tgt_apogee_km")].c_str());
    auto& [cell, errs] = a.cells[{payload, apogee}];
    cell.payloadT = payload;
    cell.apogeeKm = apogee;
    ++cell.launches;
    if (outcome == "reached") ++cell.reached;
    if (outcome == "out-of-reach") ++cell.refused;
    // The worst launch of a cell: one that did not cut off, else the largest miss.
    double miss = std::numeric_limits<double>::infinity();
    // apogee_err_km is written only with a cut-off, so this counts the cut-offs.
    if (!f[col("apogee_err_km")].empty()) {
      ++cell.cutoff;
      miss = std::max(std::fabs(std::atof(f[col("apogee_err_km")].c_str())),
                      std::fabs(std::atof(f[col("perigee_err_km")].c_str())));
      errs.push_back(miss);
    }
    if (outcome == "reached") miss -= 1e9;  // below every launch that did not reach
    // Each cell starts at minus infinity, so its first launch becomes the worst. Because the test
    // is strict and rows come in launch order, the earliest launch wins a tie.
    double& worst = a.worstMiss.try_emplace({payload, apogee}, -std::numeric_limits<double>::infinity()).first->second;
    if (miss > worst) {
      worst = miss;
      cell.worst = n;
    }
  }
  PartRows parts;
  if (!readParts(partsPath(resultPath), &parts, err)) return false;
  out->campaign = campaignOf(r, parts);
  out->launches = static_cast<long>(r.rows.size());
  // Dispersed values vary the launches as much as the failure draws do.
  out->drawsVary = clocks.size() > 1 || !out->campaign.parameters.empty();
  for (auto& [key, a] : acc) {
    // Every configuration holds at least one launch, so the rate never divides by zero.
    const long reached = a.c.outcomes.count("reached") ? a.c.outcomes.at("reached") : 0;
    a.c.rate = static_cast<double>(reached) / a.c.launches;
    wilson(reached, a.c.launches, &a.c.lo, &a.c.hi);
    for (auto& [k, ce] : a.cells) {
      auto& [cell, errs] = ce;
      if (!errs.empty()) {
        std::sort(errs.begin(), errs.end());
        // Median of the misses: {1, 3, 4, 10} gives (3 + 4) / 2 = 3.5. A cell without any cut-off
        // gets NaN.
        const size_t m = errs.size() / 2;
        cell.errKm = errs.size() % 2 ? errs[m] : (errs[m - 1] + errs[m]) / 2;
      } else {
        cell.errKm = 0.0 / 0.0;
      }
      a.c.cells.push_back(cell);
    }
    out->configs.push_back(std::move(a.c));
  }
  out->causes.assign(causes.begin(), causes.end());
  // Most frequent first; the sort is stable, so equal counts keep the map's alphabetical order.
  std::stable_sort(out->causes.begin(), out->causes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return true;
}

namespace {

using json = talvor::PageJson;

json numbers(const std::vector<double>& v) {
  json o = json::array();
  for (double x : v) o.push_back(jsonNum(x));
  return o;
}

json places(const std::vector<talvor::GeoPlace>& v) {
  json o = json::array();
  for (const talvor::GeoPlace& p : v) o.push_back({jsonNum(p.latDeg), jsonNum(p.lonDeg)});
  return o;
}

// Campaign figures as JSON. Each sensitivity entry is [parameter, outcome, rho, n], and each
// outlier is [launch, why].
json campaignData(const Campaign& c) {
  json parameters = json::array(), spread = json::object(), sensitivity = json::array(), impacts = json::array(),
       outliers = json::array();
  for (const std::string& p : c.parameters) parameters.push_back(talvor::utf8(p));
  for (const auto& [k, v] : c.spread) spread[talvor::utf8(k)] = numbers(v);
  for (const Sensitivity& e : c.sensitivity)
    sensitivity.push_back({talvor::utf8(e.parameter), talvor::utf8(e.outcome), jsonNum(e.rho), e.n});
  for (const ImpactGroup& g : c.impacts)
    impacts.push_back({{"cls", talvor::utf8(g.cls)},
                       {"points", places(g.points)},
                       {"launches", g.launches},
                       {"sigma1", places(g.sigma1)},
                       {"sigma3", places(g.sigma3)}});
  for (const auto& [n, why] : c.outliers) outliers.push_back({n, talvor::utf8(why)});
  return {{"parameters", parameters},
          {"spread", spread},
          {"sensitivity", sensitivity},
          {"scatter", {{"x", numbers(c.scatterX)}, {"y", numbers(c.scatterY)}, {"launch", c.scatterLaunch}}},
          {"impacts", impacts},
          {"outliers", outliers}};
}

}  // namespace

talvor::PageJson pageData(const Summary& s, const std::string& resultName, const std::string& spec,
                          const std::string& kmlName, const std::string& geojsonName) {
  json configs = json::array();
  for (const ConfigSummary& c : s.configs) {
    json outcomes = json::object(), cells = json::array();
    for (const auto& [k, n] : c.outcomes) outcomes[talvor::utf8(k)] = n;
    // Each cell is a positional array: payload, apogee, launches, reached, cut off, median miss,
    // refused, worst launch.
    for (const Cell& e : c.cells)
      cells.push_back({jsonNum(e.payloadT), jsonNum(e.apogeeKm), e.launches, e.reached, e.cutoff, jsonNum(e.errKm),
                       e.refused, e.worst});
    configs.push_back({{"label", talvor::utf8(c.label)}, {"launches", c.launches}, {"outcomes", outcomes},
                       {"rate", jsonNum(c.rate)}, {"lo", jsonNum(c.lo)}, {"hi", jsonNum(c.hi)}, {"cells", cells}});
  }
  json causes = json::array();
  for (const auto& [cause, n] : s.causes) causes.push_back({talvor::utf8(cause), n});
  // The kml and geojson names stay empty when there are no impacts.
  return {{"result", talvor::utf8(resultName)},
          {"spec", talvor::utf8(spec)},
          {"exports", {{"kml", talvor::utf8(kmlName)}, {"geojson", talvor::utf8(geojsonName)}}},
          {"campaign", campaignData(s.campaign)},
          {"launches", s.launches},
          {"drawsVary", s.drawsVary},
          {"outcomes", kOutcomes},
          {"configs", configs},
          {"causes", causes}};
}

int summary(const std::string& resultPath, const std::string& pagePath, const std::string& assetsDir,
            const std::string& spec) {
  Summary s;
  std::string err;
  // A result file that cannot be read gives 2; a failed write later on gives 1.
  if (!summarize(resultPath, &s, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  std::printf("%s: %ld launches%s\n\n", resultPath.c_str(), s.launches,
              s.drawsVary ? ", draws varying (success rates with their 95 % interval)" : "");
  // Labels get at least 18 columns, and outcome columns at least 9 or the length of their name.
  int labelWidth = 18;
  for (const ConfigSummary& c : s.configs) labelWidth = std::max(labelWidth, static_cast<int>(c.label.size()));
  auto width = [](const std::string& outcome) { return std::max(9, static_cast<int>(outcome.size())); };
  std::printf("%-*s %8s", labelWidth, "", "launches");
  for (const std::string& k : kOutcomes) std::printf(" %*s", width(k), k.c_str());
  std::printf("  success\n");
  for (const ConfigSummary& c : s.configs) {
    std::printf("%-*s %8ld", labelWidth, c.label.c_str(), c.launches);
    for (const std::string& k : kOutcomes)
      std::printf(" %*ld", width(k), c.outcomes.count(k) ? c.outcomes.at(k) : 0L);
    if (s.drawsVary) std::printf("  %5.1f %% [%.1f, %.1f]\n", 100 * c.rate, 100 * c.lo, 100 * c.hi);
    else std::printf("  %5.1f %%\n", 100 * c.rate);
  }
  if (!s.causes.empty()) {
    std::printf("\nWhat kept launches from their orbit, and what they flew through:\n");
    for (const auto& [cause, n] : s.causes)
      std::printf("  %7ld  %5.1f %%  %s\n", n, 100.0 * n / std::max(1L, s.launches), cause.c_str());
  }
  const Campaign& c = s.campaign;
  if (!c.sensitivity.empty()) {
    std::printf("\nWhat moves the outcomes most (Spearman rank correlation, strongest first):\n");
    // At most the first ten, in the order the campaign holds them.
    for (size_t i = 0; i < c.sensitivity.size() && i < 10; ++i)
      std::printf("  %+6.3f  %-28s -> %s (%ld launches)\n", c.sensitivity[i].rho, c.sensitivity[i].parameter.c_str(),
                  c.sensitivity[i].outcome.c_str(), c.sensitivity[i].n);
  }
  if (!c.impacts.empty()) {
    std::printf("\nWhere the parts came down:\n");
    for (const ImpactGroup& g : c.impacts) std::printf("  %6zu  %s\n", g.points.size(), g.cls.c_str());
  }
  // The impact files beside the page, named after it.
  std::string kmlName, geojsonName;
  // Named after the page: for out/sweep.html they are out/sweep.impacts.kml and
  // out/sweep.impacts.geojson.
  if (!c.impacts.empty()) {
    const std::filesystem::path page(pagePath);
    const std::string stem = page.stem().string();
    kmlName = stem + ".impacts.kml";
    geojsonName = stem + ".impacts.geojson";
    const std::vector<talvor::GeoFeature> features = impactFeatures(c);
    if (!host::writeWhole((page.parent_path() / kmlName).string(), talvor::toKml("Sweep " + name(resultPath), features), &err) ||
        !host::writeWhole((page.parent_path() / geojsonName).string(), talvor::toGeoJson(features), &err)) {
      std::fprintf(stderr, "cannot write the impact files: %s\n", err.c_str());
      return 1;
    }
  }
  const std::string js = readFile((std::filesystem::path(assetsDir) / "talvor-sweep.js").string());
  const std::string css = readFile((std::filesystem::path(assetsDir) / "talvor-sweep.css").string());
  // Only the script is required; an empty or missing stylesheet still gives a page.
  if (js.empty()) {
    std::fprintf(stderr, "%s: the summary page's script is not built (Node and npm are needed to build it)\n",
                 (std::filesystem::path(assetsDir) / "talvor-sweep.js").string().c_str());
    return 1;
  }
  const std::string resultName = name(resultPath);
  const std::string page = talvor::pageHtml(
      {"Sweep " + resultName, css, "", "sweep-data", pageData(s, resultName, spec, kmlName, geojsonName), js});
  if (!host::writeWhole(pagePath, page, &err)) {
    std::fprintf(stderr, "cannot write the page: %s\n", err.c_str());
    return 1;
  }
  std::printf("\npage: %s\n", pagePath.c_str());
  if (!kmlName.empty()) std::printf("impact points: %s, %s (beside the page)\n", kmlName.c_str(), geojsonName.c_str());
  return 0;
}

}  // namespace sweep
