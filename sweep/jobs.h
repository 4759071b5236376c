// Sweeps on other engines: a shard folder holding a frozen copy of the sweep
// file, one command per shard for GNU parallel or a Slurm job-array script,
// the shards' result files, and the gathering of those into one result.
#pragma once

#include <string>

#include "sweepfile.h"

namespace sweep {

// A shard count that gives each shard a minute or so of work.
int defaultShards(long launches);

struct ShardPlan {
  std::string specFile;   // the sweep file as given
  std::string dir;        // the shard folder
  int shards = 1;
  std::string talvor;     // this program, by absolute path
};

// Makes the shard folder (copying the sweep file into it) and returns the
// command that flies shard k, or an error.
bool prepareShards(const ShardPlan& p, std::string* err);
std::string shardCommand(const ShardPlan& p, int shard);
std::string shardResult(const std::string& dir, int shard, int shards);

// Writes every shard's command to DIR/jobs.txt and to stdout. Exit code.
int emitJobs(const ShardPlan& p);
// Writes DIR/sweep.sbatch, a job array of one task per shard. Exit code.
int writeSlurm(const ShardPlan& p);

// Merges the shard results of DIR into out, in launch order; fails (exit 1,
// nothing written) naming the shards with launches missing.
int gather(const std::string& dir, const std::string& out);

// Where results go by default: "runs/x.shards" -> "runs/x.csv".
std::string defaultGatherOut(const std::string& dir);

}  // namespace sweep
