// The capability command: a sweep of one whole flight from the pad per variant
// and payload mass (and, where a variant can carry boosters, with and without
// them), flown on the sweep's local runner, each launch in a process of its own,
// as many at once as there are cores; prints a table row per configuration, a
// cell per mass as it comes in.
#include "capability.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "launch.h"
#include "paths.h"
#include "sweep/results.h"
#include "sweep/runner.h"
#include "sweep/sweepfile.h"
#include "sweep/workfolder.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

constexpr const char* kVariants = "MCHELSB";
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

const std::string& column(const std::vector<std::string>& row, const char* name) {
  const auto& c = sweep::columns();
  return row[std::find(c.begin(), c.end(), name) - c.begin()];
}

// One table cell from the launch's result row: "ok" where it reached the
// orbit, the miss in km at apogee/perigee or the inclination miss in degrees,
// "out" when the launcher refused the target as out of reach, "crashed" when
// the launch's process died, or "-" when the engines were never cut off.
std::string cell(const std::vector<std::string>& row, double toleranceKm, double incTolerance) {
  const std::string& outcome = column(row, "outcome");
  if (outcome == "reached") return "ok";
  if (outcome == "out-of-reach") return "out";
  if (outcome == "crashed") return outcome;
  if (column(row, "apogee_err_km").empty()) return "-";
  const double da = std::atof(column(row, "apogee_err_km").c_str());
  const double dp = std::atof(column(row, "perigee_err_km").c_str());
  const double di = std::atof(column(row, "inc_err_deg").c_str());
  char text[32];
  if (std::fabs(da) > toleranceKm || std::fabs(dp) > toleranceKm || !(std::fabs(di) > incTolerance))
    std::snprintf(text, sizeof text, "%+.0f/%+.0f", da, dp);
  else
    std::snprintf(text, sizeof text, incTolerance < 0.1 ? "i%+.2f" : "i%+.1f", di);
  return text;
}

std::string formatMass(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", t);
  return text;
}

int cores() {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace

int capability(const CapabilityOptions& o) {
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

  // One group of launches per table row: the row's launcher (with or without
  // its boosters) over the masses, from just before the engines start, at the
  // calm clock (no holds, no failures).
  sweep::Sweep sw;
  sw.file = "talvor capability";
  sw.settings.toleranceKm = o.toleranceKm;
  sw.settings.countdownS = 10;
  sw.settings.timeLimitS = 1500;
  std::vector<std::string> rows;
  for (char v : std::string(kVariants)) {
    if (variants.find(v) == std::string::npos) continue;
    const bool twoWays = talvor::launch::hasBoosters(v);
    for (bool boosters : twoWays ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
      sw.groups.push_back(sweep::makeGroup({{"variant", {static_cast<double>(v)}},
                                            {"boosters", {boosters ? 1.0 : 0.0}},
                                            {"payload_t", masses},
                                            {"apogee_km", {o.apogeeKm}},
                                            {"perigee_km", {o.perigeeKm}},
                                            {"inclination_deg", {o.incDeg}},
                                            {"dt_s", {o.dt}},
                                            {"guidance", {static_cast<double>(o.guidance)}}}));
      rows.push_back(std::string("Talvor_") + v + (twoWays ? (boosters ? " +B" : " -B") : ""));
    }
  }
  const double incTolerance = sw.settings.incTolerance(o.guidance);

  std::printf("Payloads to a %g x %g km orbit inclined %g deg: ok within %g km and %g deg, else the miss\n"
              "in km (apogee/perigee) or deg (i), '-' where the engines were never cut off. +B / -B: with or\n"
              "without the strap-on boosters. Step %g s.\n",
              o.apogeeKm, o.perigeeKm, o.incDeg, o.toleranceKm, incTolerance, o.dt);
  if (o.guidance == 1) std::printf("Unified powered-flight guidance; 'out': refused before launch as out of reach.\n");
  std::printf("\n");
  std::printf("payload [t] ");
  for (double t : masses) std::printf("%10g", t);
  std::printf("\n");
  std::fflush(stdout);

  // The launches finish in any order; the table is printed in its own order,
  // each cell as soon as it and all before it are in. Where the table goes to
  // a file or a pipe, a count on a terminal's stderr shows how far the work is.
  const bool countOnStderr = !::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO);
  const long total = sw.size(), perRow = static_cast<long>(masses.size());
  std::map<long, std::string> cells;  // launch number -> cell, until printed
  long printed = 0, flown = 0;
  std::string crashes;
  sweep::RunOptions run;
  run.jobs = o.jobs > 0 ? o.jobs : cores();
  run.progress = false;
  run.resumable = false;
  run.onRow = [&](const std::string& line) {
    const std::vector<std::string> f = sweep::splitRow(line);
    const long n = std::atol(f[0].c_str());
    cells[n] = cell(f, o.toleranceKm, incTolerance);
    // A launch whose process died is shown and named; the others fly on.
    if (column(f, "outcome") == "crashed")
      crashes += "talvor capability: " + rows[(n - 1) / perRow] + ", " + formatMass(masses[(n - 1) % perRow]) +
                 " t: the launch's process died (" + column(f, "note") + ")\n";
    ++flown;
    for (auto it = cells.find(printed + 1); it != cells.end(); it = cells.find(printed + 1)) {
      if (printed % perRow == 0) std::printf("%-12s", rows[printed / perRow].c_str());
      std::printf("%10s", it->second.c_str());
      if (++printed % perRow == 0) std::printf("\n");
      cells.erase(it);
    }
    std::fflush(stdout);
    if (countOnStderr) std::fprintf(stderr, "\r%ld of %ld launches flown", flown, total);
  };

  // The rows go to a result file of the run's own, removed afterwards.
  sweep::WorkFolder tmp;
  std::string err;
  if (!tmp.make("talvor-capability", &err)) {
    std::fprintf(stderr, "talvor capability: cannot make a folder for the results: %s\n", err.c_str());
    return 2;
  }
  run.out = (fs::path(tmp.path()) / "capability.csv").string();
  const int rc = sweep::runLocal(sw, sweep::Installation{paths().configDir, paths().moduleDir}, run);
  if (countOnStderr) std::fprintf(stderr, "\r\033[K");
  if (printed % perRow) std::printf("\n");
  std::fflush(stdout);
  std::fputs(crashes.c_str(), stderr);
  if (rc == 130) return rc;
  return rc != 0 || !crashes.empty() ? 2 : 0;
}

}  // namespace talvor
