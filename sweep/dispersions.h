// Dispersions: which inputs of a flight vary from launch to launch and how, read
// from a `[dispersions]` table (TOML; the same table in a sweep file and in the
// file `talvor fly --dispersions` takes), drawn for one launch from a seed, and
// handed to the host as the factors and offsets it flies with.
//
//   [dispersions]
//   "thrust.stage1" = { normal = 1.5 }            # sigma, percent of nominal
//   isp = { uniform = [-0.5, 0.5], unit = "%" }   # bounds
//   "wind.speed" = { normal = 8, unit = "m/s" }
//
// Parameters in percent of nominal: thrust, isp, propellant (loaded), each also
// per stage as "<name>.stageN", dry_mass, drag, density (a scale) and
// density.profile (the amplitude of a wave over altitude, 15 km long, whose
// phase is drawn too). Parameters in units: wind.speed (m/s, a profile that
// peaks near 12 km), wind.direction (deg, where the wind comes from),
// liftoff_delay_s (s), attitude.pitch, attitude.yaw, attitude.roll (deg, the
// vehicle's attitude as it leaves the pad); a percent drawn at or below -100
// flies as -99. Stage N is the N-th propellant resource the vehicle (the
// scenario's focus vessel) made: for the launchers the first stage's tank, then
// the second's and the third's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostsim.h"

namespace sweep {

struct Distribution {
  bool normal = true;
  double sigma = 0;        // normal: around 0
  double low = 0, high = 0;  // uniform
};

struct DispersedParameter {
  std::string name;  // "thrust.stage1", "wind.speed", ...
  Distribution dist;
  int line = 0;      // of the table's file
};

struct Dispersions {
  std::vector<DispersedParameter> params;  // by name
  bool empty() const { return params.empty(); }
};

// One drawn value, in the table's units (percent or the parameter's unit).
struct Draw {
  std::string name;
  double value = 0;
};

// Reads the `[dispersions]` table of a TOML text: nothing (no error) when the
// text has none and it is not required; on bad input sets err to
// "file:line: message" and returns nothing.
std::optional<Dispersions> parseDispersions(const std::string& text, const std::string& path, bool required,
                                            std::string* err);
std::optional<Dispersions> loadDispersions(const std::string& path, std::string* err);

// The values of one launch: the same seed and launch number give the same
// numbers on every machine, and a parameter's value does not depend on which
// other parameters the table has. A parameter may draw more than one value
// (density.profile draws its phase as "density.profile.phase_deg").
std::vector<Draw> drawDispersions(const Dispersions& d, uint64_t seed, long launch);

// The names of the values drawDispersions gives, in its order.
std::vector<std::string> drawNames(const Dispersions& d);

// What the host flies with for these values.
host::Dispersion hostDispersion(const std::vector<Draw>& draws);

}  // namespace sweep
