// The sweep command: many launches from a sweep file, flown here or sharded for
// GNU parallel or Slurm, gathered, and summed up on a page.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace talvor {

struct SweepOptions {
  std::string spec, out, shard, shardDir;
  int jobs = 0;    // 0: every core
  int shards = 0;  // 0: as many as give each a fair share of work
  bool emitJobs = false, slurm = false, noProgress = false;
  std::string gatherDir, summaryResult, summarySpec;
  long flyLaunch = 0;         // sweep fly: the launch to fly again
  bool flyDeck = false;       // ... on the flight deck
  std::string flyOut;         // ... into this run folder
  CLI::App *gather = nullptr, *summary = nullptr, *fly = nullptr;
};

CLI::App* addSweepCommand(CLI::App& app, SweepOptions& o);
int sweep(const SweepOptions& o);

}  // namespace talvor
