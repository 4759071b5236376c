// The capability command: one whole flight from the pad per variant and payload
// mass (and, where a variant can carry boosters, with and without them), each in
// a fresh world of its own in a worker process, as many at once as there are
// cores; prints a table row per configuration, a cell per mass as it comes in.
#include "capability.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "flight_pool.h"
#include "fly.h"
#include "sweep/results.h"
#include "sweep/runner.h"

namespace talvor {

namespace {

constexpr const char* kVariants = "MCHELSB";
constexpr double kIncTolerance = 0.1;         // deg
constexpr double kUnifiedIncTolerance = 0.01;  // deg, for the unified guidance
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

// One table cell: "ok", the miss in km at apogee/perigee, the inclination miss
// in degrees, "out" when the launcher refused the target as out of reach, or
// "-" when the engines were never cut off.
std::string cell(const flight_run::Result& r, const flight_run::Spec& s, double toleranceKm, double incTolerance) {
  if (r.outOfReach) return "out";
  if (!r.cutoff) return "-";
  const double da = (r.apogee() - s.apogee) / 1000, dp = (r.perigee() - s.perigee) / 1000;
  // The launcher raises an inclination below the site's latitude to the lowest
  // it can reach, and reports the one it flew to.
  double target = r.value("Target Orbit Inclination [deg]");
  if (!std::isfinite(target)) target = s.incDeg;
  const double di = r.incDeg() - target;
  char text[32];
  if (std::fabs(da) > toleranceKm || std::fabs(dp) > toleranceKm)
    std::snprintf(text, sizeof text, "%+.0f/%+.0f", da, dp);
  else if (!(std::fabs(di) <= incTolerance))
    std::snprintf(text, sizeof text, incTolerance < 0.1 ? "i%+.2f" : "i%+.1f", di);
  else
    std::snprintf(text, sizeof text, "ok");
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

  const double incTolerance = o.guidance == 1 ? kUnifiedIncTolerance : kIncTolerance;
  std::printf("Payloads to a %g x %g km orbit inclined %g deg: ok within %g km and %g deg, else the miss\n"
              "in km (apogee/perigee) or deg (i), '-' where the engines were never cut off. +B / -B: with or\n"
              "without the strap-on boosters. Step %g s.\n",
              o.apogeeKm, o.perigeeKm, o.incDeg, o.toleranceKm, incTolerance, o.dt);
  if (o.guidance == 1) std::printf("Unified powered-flight guidance; 'out': refused before launch as out of reach.\n");
  std::printf("\n");
  std::printf("payload [t] ");
  for (double t : masses) std::printf("%10g", t);
  std::printf("\n");

  // Every launch of the table, row by row; the rows' names.
  std::vector<flight_run::Spec> specs;
  std::vector<std::string> rows;
  for (char v : std::string(kVariants)) {
    if (variants.find(v) == std::string::npos) continue;
    const std::vector<bool> boosterRows = flight_run::hasBoosters(v) ? std::vector<bool>{true, false}
                                                                     : std::vector<bool>{false};
    for (bool boosters : boosterRows) {
      std::string name = std::string("Talvor_") + v;
      if (flight_run::hasBoosters(v)) name += boosters ? " +B" : " -B";
      rows.push_back(name);
      for (double t : masses) {
        flight_run::Spec s;
        s.variant = v;
        s.boosters = boosters;
        s.payload = t * 1000;
        s.apogee = o.apogeeKm * 1000;
        s.perigee = o.perigeeKm * 1000;
        s.incDeg = o.incDeg;
        s.dt = o.dt;
        s.guidance = o.guidance;
        specs.push_back(s);
      }
    }
  }

  // The launches are flown side by side and finish in any order; the table is
  // printed in its own order, each cell as soon as it and all before it are in.
  // Where the table goes to a file or a pipe, a count on a terminal's stderr
  // shows how far the work is.
  const bool countOnStderr = !::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO);
  std::vector<std::string> cells(specs.size());
  std::vector<bool> in(specs.size(), false);
  size_t printed = 0, flown = 0;
  std::string failure;
  auto arrived = [&](size_t i, const flight_run::Result& r) {
    if (!r.error.empty()) {
      failure = rows[i / masses.size()] + ", " + formatMass(masses[i % masses.size()]) + " t: " + r.error;
      return false;
    }
    cells[i] = cell(r, specs[i], o.toleranceKm, incTolerance);
    in[i] = true;
    ++flown;
    for (; printed < specs.size() && in[printed]; ++printed) {
      const size_t col = printed % masses.size();
      if (col == 0) std::printf("%-12s", rows[printed / masses.size()].c_str());
      std::printf("%10s", cells[printed].c_str());
      if (col + 1 == masses.size()) std::printf("\n");
    }
    std::fflush(stdout);
    if (countOnStderr) std::fprintf(stderr, "\r%zu of %zu launches flown", flown, specs.size());
    return true;
  };
  const bool ok = flight_run::flyAll(specs, o.jobs > 0 ? o.jobs : cores(), shippedConfigDir(), moduleDir(argv0),
                                     arrived);
  if (countOnStderr) std::fprintf(stderr, "\r\033[K");
  if (!ok) {
    if (printed % masses.size()) std::printf("\n");
    std::fflush(stdout);
    std::fprintf(stderr, "talvor capability: %s\n", failure.c_str());
    return 2;
  }
  return 0;
}

}  // namespace talvor
