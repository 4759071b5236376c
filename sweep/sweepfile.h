// A sweep: the launches named by a sweep file (TOML), each one start of a
// launcher from its pad with its own inputs. The file names axes and their
// values; the sweep is the product of the axes (of each [[axes]] group, one
// after the other), or a random sample of it with a seed. Launches are
// numbered from 1 in that order, and every runner (local, GNU parallel, Slurm)
// flies the same numbers with the same inputs, dispersed ones included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dispersions.h"
#include "flight_limits.h"
#include "launch.h"

namespace sweep {

// The inputs of one launch.
struct Launch {
  long number = 0;     // 1-based position in the sweep
  char variant = 'C';  // M, C, H, E, L, S, B
  bool boosters = false;
  bool crewed = false;      // the crew vehicle on the payload point instead of a payload
  double payloadT = 0;      // t
  double apogeeKm = 250, perigeeKm = 250, incDeg = 51.6;  // target orbit
  int site = 1;             // launch site 1 or 2
  double glimit = 4, gtvacc = 6;
  double dt = talvor::limits::kDefaultStep;  // s
  int64_t clock = 0;        // calendar time the launcher seeds its failure draws with
  int guidance = 0;         // insertion guidance (scenario key GUIDANCE): 0 powered explicit, 1 unified
  double lanDeg = -1;       // node of a target plane (TGT_LAN, with incDeg; unified guidance); below 0: none
  double launchOffsetS = 0; // with a target plane: lift-off this long after the site crosses it
  std::vector<Draw> draws;  // a dispersed sweep's values for this launch (from the seed and the number)
};

// What holds for every launch of the sweep.
struct Settings {
  double toleranceKm = 10;       // reached: apogee and perigee within this of the target
  double incToleranceDeg = 0.1;  // ... and the inclination within this (powered explicit guidance)
  double unifiedIncToleranceDeg = 0.01;  // ... or this under the unified guidance, which flies the plane closer
  double countdownS = 120;       // the run starts this long before lift-off, autopilot armed
  double timeLimitS = 2000;      // simulated seconds from the start before the launch is given up
  // Chances in percent (countdown hold, hold becoming a scrub, first-stage
  // failure, upper-stage engine-out) given to every launcher in place of its
  // shipped failures.cfg; unset: the shipped files.
  std::optional<talvor::launch::FailureChances> failureChances;

  double incTolerance(int guidance) const { return guidance == 1 ? unifiedIncToleranceDeg : incToleranceDeg; }
};
using talvor::launch::kFailureKeys;

// One axis of a group: its values as given (numbers, letters or flags).
struct Axis {
  std::string name;
  std::vector<double> values;  // variants as their letter codes, flags as 0/1
  int line = 0;
};

struct Group {
  std::vector<Axis> axes;  // every axis, in the product's order (the last varies fastest)
  long size() const;
  Launch launch(long index) const;  // 0-based within the group; number left 0
};

// A group made in code: the axes given (by name), the others at their defaults.
Group makeGroup(const std::vector<Axis>& given);

class Sweep {
 public:
  Settings settings;
  std::string file;  // the sweep file it came from

  long size() const;                // launches in the sweep
  Launch launch(long number) const;  // 1..size()

  std::vector<Group> groups;
  std::vector<long> sample;  // sorted 0-based product positions when sampled; empty: the whole product
  Dispersions dispersions;   // [dispersions]: drawn for each launch from the seed and its number
  uint64_t seed = 1;
};

// Reads a sweep file. On bad input returns nothing and sets err to
// "file:line: message".
std::optional<Sweep> load(const std::string& path, std::string* err);
std::optional<Sweep> parse(const std::string& text, const std::string& path, std::string* err);

// Shards: launch n belongs to shard ((n - 1) mod count) + 1, so every shard
// gets a fair share of every part of the product.
inline bool inShard(long number, int shard, int count) { return (number - 1) % count == shard - 1; }

}  // namespace sweep
