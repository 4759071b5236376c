// Which payload masses each launcher variant puts into a 250 x 250 km orbit
// inclined 51.6 degrees (within 10 km in apogee and perigee, 0.1 degree in
// inclination): one flight from the pad per variant and mass, 0 to 50 t in
// steps of 5 t, the booster variants with and without their boosters.
// Prints one table row per configuration: "ok", the miss in km
// (apogee/perigee), or "-" where no cut-off happened.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/launcher_flight/flight_run.h"

int main(int argc, char** argv) {
  // Optional: step length [s], largest payload [t], payload step [t], variants ("MCHELSB").
  const double dt = argc > 1 ? std::atof(argv[1]) : 0.02;
  const int maxT = argc > 2 ? std::atoi(argv[2]) : 50;
  const int stepT = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 5;
  const std::string only = argc > 4 ? argv[4] : "MCHELSB";
  struct Row {
    char variant;
    bool boosters;
  };
  const Row rows[] = {{'M', true}, {'M', false}, {'C', true}, {'H', true}, {'H', false},
                      {'E', true}, {'L', true},  {'S', true}, {'B', true}};
  std::printf("payload [t]  ");
  for (int t = 0; t <= maxT; t += stepT) std::printf("%14d", t);
  std::printf("\n");
  for (const Row& row : rows) {
    if (only.find(row.variant) == std::string::npos) continue;
    std::string name = std::string("Talvor_") + row.variant;
    if (row.variant == 'M' || row.variant == 'H') name += row.boosters ? " +B" : " -B";
    std::printf("%-13s", name.c_str());
    for (int t = 0; t <= maxT; t += stepT) {
      flight_run::Spec s;
      s.variant = row.variant;
      s.boosters = row.boosters;
      s.payload = t * 1000.0;
      s.dt = dt;
      const flight_run::Result r = flight_run::fly(s, flight_run::runDir("cap"));
      char cell[32];
      if (!r.error.empty()) {
        std::snprintf(cell, sizeof cell, "error");
        std::fprintf(stderr, "%s\n", r.error.c_str());
      } else if (!r.cutoff) {
        std::snprintf(cell, sizeof cell, "-");
      } else {
        const double da = (r.apogee() - s.apogee) / 1000, dp = (r.perigee() - s.perigee) / 1000;
        const bool ok = std::fabs(da) <= 10 && std::fabs(dp) <= 10 && std::fabs(r.incDeg() - s.incDeg) <= 0.1;
        if (ok)
          std::snprintf(cell, sizeof cell, "ok");
        else
          std::snprintf(cell, sizeof cell, "%+.0f/%+.0f", da, dp);
      }
      std::printf("%14s", cell);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  return 0;
}
