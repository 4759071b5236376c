// The capability command: one whole flight from the pad per variant and payload
// mass (and, where a variant can carry boosters, with and without them), flown
// as a sweep on every core; prints a table row per configuration, a cell per
// mass as soon as it and the cells before it are flown.
#include "capability.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "flight_run.h"
#include "fly.h"
#include "sweep/results.h"
#include "sweep/runner.h"

namespace talvor {

namespace {

constexpr const char* kVariants = "MCHELSB";
constexpr double kIncTolerance = 0.1;  // deg
constexpr int kMostMasses = 100;

// "first:last:step" in tonnes.
bool parseMasses(const std::string& text, std::vector<double>* out, std::string* why) {
  double first = 0, last = 0, step = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%lf:%lf:%lf%c", &first, &last, &step, &tail) != 3 || !std::isfinite(first) ||
      !std::isfinite(last) || !std::isfinite(step)) {
    *why = "--payloads \"" + text + "\": expected FIRST:LAST:STEP in tonnes, for example 0:50:5";
    return false;
  }
  if (first < 0 || last < first || step <= 0 || (last - first) / step >= kMostMasses) {
    *why = "--payloads \"" + text + "\": needs 0 <= FIRST <= LAST and a STEP > 0 giving at most " +
           std::to_string(kMostMasses) + " masses";
    return false;
  }
  for (int i = 0; first + i * step <= last + 1e-9; ++i) out->push_back(first + i * step);
  return true;
}

// One table cell from a launch's result row: "ok", the miss in km at
// apogee/perigee, the inclination miss in degrees, or "-" when the engines were
// never cut off.
std::string cell(const std::vector<std::string>& row, double toleranceKm) {
  auto field = [&row](const char* name) {
    const auto& c = sweep::columns();
    return row[std::find(c.begin(), c.end(), name) - c.begin()];
  };
  if (field("apogee_err_km").empty()) return "-";
  const double da = std::atof(field("apogee_err_km").c_str()), dp = std::atof(field("perigee_err_km").c_str());
  const double di = std::atof(field("inc_err_deg").c_str());
  char text[32];
  if (std::fabs(da) > toleranceKm || std::fabs(dp) > toleranceKm)
    std::snprintf(text, sizeof text, "%+.0f/%+.0f", da, dp);
  else if (!(std::fabs(di) <= kIncTolerance))
    std::snprintf(text, sizeof text, "i%+.1f", di);
  else
    std::snprintf(text, sizeof text, "ok");
  return text;
}

}  // namespace

int capability(const CapabilityOptions& o, const char* argv0) {
  std::string variants, why;
  for (char c : o.variants) {
    const char v = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::string(kVariants).find(v) == std::string::npos) {
      std::fprintf(stderr, "talvor capability: unknown variant '%c' (the variants are %s)\n", c, kVariants);
      return 2;
    }
    if (variants.find(v) == std::string::npos) variants += v;
  }
  std::vector<double> masses;
  if (!parseMasses(o.payloads, &masses, &why)) {
    std::fprintf(stderr, "talvor capability: %s\n", why.c_str());
    return 2;
  }
  if (o.perigeeKm > o.apogeeKm) {
    std::fprintf(stderr, "talvor capability: the perigee (%g km) is above the apogee (%g km)\n", o.perigeeKm,
                 o.apogeeKm);
    return 2;
  }

  std::printf("Payloads to a %g x %g km orbit inclined %g deg: ok within %g km and %g deg, else the miss\n"
              "in km (apogee/perigee) or deg (i), '-' where the engines were never cut off. +B / -B: with or\n"
              "without the strap-on boosters. Step %g s.\n\n",
              o.apogeeKm, o.perigeeKm, o.incDeg, o.toleranceKm, kIncTolerance, o.dt);
  std::printf("payload [t] ");
  for (double t : masses) std::printf("%10g", t);
  std::printf("\n");

  // A sweep of one group per table row: the row's launcher (with or without
  // its boosters) over the masses, from just before ignition at the calm clock.
  sweep::Sweep sw;
  sw.file = "talvor capability";
  sw.settings.toleranceKm = o.toleranceKm;
  sw.settings.incToleranceDeg = kIncTolerance;
  sw.settings.countdownS = 10;
  sw.settings.timeLimitS = 1500;
  std::vector<std::string> rowNames;
  for (char v : std::string(kVariants)) {
    if (variants.find(v) == std::string::npos) continue;
    const bool twoWays = flight_run::hasBoosters(v);
    for (bool boosters : twoWays ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
      sw.groups.push_back(sweep::makeGroup({{"variant", {static_cast<double>(v)}},
                                            {"boosters", {boosters ? 1.0 : 0.0}},
                                            {"payload_t", masses},
                                            {"apogee_km", {o.apogeeKm}},
                                            {"perigee_km", {o.perigeeKm}},
                                            {"inclination_deg", {o.incDeg}},
                                            {"dt_s", {o.dt}}}));
      rowNames.push_back(std::string("Talvor_") + v + (twoWays ? (boosters ? " +B" : " -B") : ""));
    }
  }

  // Launches finish in any order across the cores; cells are printed in table
  // order, each as soon as it and every cell before it are in.
  const long perRow = static_cast<long>(masses.size());
  std::map<long, std::string> cells;
  long printed = 0;
  auto printReady = [&]() {
    for (auto it = cells.find(printed + 1); it != cells.end(); it = cells.find(printed + 1)) {
      if (printed % perRow == 0) std::printf("%-12s", rowNames[printed / perRow].c_str());
      std::printf("%10s", it->second.c_str());
      if (++printed % perRow == 0) std::printf("\n");
      std::fflush(stdout);
    }
  };
  sweep::RunOptions r;
  char tmp[] = "/tmp/talvor-capability-XXXXXX";
  const int fd = ::mkstemp(tmp);
  if (fd < 0) {
    std::fprintf(stderr, "talvor capability: cannot make a result file in /tmp\n");
    return 1;
  }
  ::close(fd);
  std::remove(tmp);
  r.out = tmp;
  r.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  r.progress = false;
  r.onRow = [&](const std::string& row) {
    const std::vector<std::string> f = sweep::splitRow(row);
    cells[std::atol(f[0].c_str())] = cell(f, o.toleranceKm);
    printReady();
  };
  const int rc = sweep::runLocal(sw, sweep::Installation{shippedConfigDir(), moduleDir(argv0)}, r);
  std::remove(tmp);
  if (rc != 0 && printed % perRow != 0) std::printf("\n");
  return rc;
}

}  // namespace talvor
