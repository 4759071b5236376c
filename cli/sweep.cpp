#include "sweep.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "paths.h"
#include "sweep/jobs.h"
#include "sweep/runner.h"
#include "sweep/sweepfile.h"
#include "sweep/summary.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// "K/N" with 1 <= K <= N.
bool parseShard(const std::string& s, int* k, int* n) {
  char tail = 0;
  return std::sscanf(s.c_str(), "%d/%d%c", k, n, &tail) == 2 && *n >= 1 && *k >= 1 && *k <= *n;
}

}  // namespace

CLI::App* addSweepCommand(CLI::App& app, SweepOptions& o) {
  CLI::App* sw = app.add_subcommand("sweep", "fly many launches from a sweep file; gather shards; sum up a result");
  sw->require_subcommand(0, 1);
  sw->add_option("spec", o.spec, "sweep file (TOML)");
  sw->add_option("--out", o.out, "result file (default: the sweep file's name with .csv, here)");
  sw->add_option("--jobs", o.jobs, "launches at once (default: every core)")->check(CLI::PositiveNumber);
  sw->add_option("--shard", o.shard, "fly only shard K of N (K/N)");
  sw->add_flag("--no-progress", o.noProgress, "no progress line");
  auto* emit = sw->add_flag("--emit-jobs", o.emitJobs, "write one command per shard for GNU parallel");
  auto* slurm = sw->add_flag("--slurm", o.slurm, "write a Slurm job-array script, one task per shard");
  emit->excludes(slurm);
  sw->add_option("--shards", o.shards, "shards for --emit-jobs and --slurm")->check(CLI::PositiveNumber);
  sw->add_option("--shard-dir", o.shardDir, "shard folder (default: the sweep file's name with .shards, here)");
  o.gather = sw->add_subcommand("gather", "merge the shard results of a shard folder into one result");
  o.gather->add_option("dir", o.gatherDir, "shard folder")->required();
  o.gather->add_option("--out", o.out, "result file (default: the folder's name with .csv)");
  o.summary = sw->add_subcommand("summary", "print a result's summary and write its page of capability maps");
  o.summary->add_option("result", o.summaryResult, "result file")->required();
  o.summary->add_option("--out", o.out, "page (default: the result's name with .html)");
  return sw;
}

int sweep(const SweepOptions& o) {
  if (o.gather->parsed())
    return sweep::gather(o.gatherDir, o.out.empty() ? sweep::defaultGatherOut(o.gatherDir) : o.out);
  if (o.summary->parsed())
    return sweep::summary(o.summaryResult,
                          o.out.empty() ? fs::path(o.summaryResult).replace_extension(".html").string() : o.out,
                          paths().pageDir);
  if (o.spec.empty()) {
    std::fprintf(stderr, "talvor sweep: name a sweep file (or: talvor sweep gather DIR, talvor sweep summary RESULT)\n");
    return 2;
  }
  std::string err;
  std::optional<sweep::Sweep> sw = sweep::load(o.spec, &err);
  if (!sw) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  const std::string stem = fs::path(o.spec).stem().string();
  if (o.emitJobs || o.slurm) {
    sweep::ShardPlan p;
    p.specFile = o.spec;
    p.dir = o.shardDir.empty() ? stem + ".shards" : o.shardDir;
    p.shards = o.shards > 0 ? static_cast<int>(std::min<long>(o.shards, sw->size())) : sweep::defaultShards(sw->size());
    p.talvor = paths().program;
    if (!sweep::prepareShards(p, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    return o.emitJobs ? sweep::emitJobs(p) : sweep::writeSlurm(p);
  }
  sweep::RunOptions r;
  if (!o.shard.empty() && !parseShard(o.shard, &r.shard, &r.shards)) {
    std::fprintf(stderr, "talvor sweep: --shard \"%s\": expected K/N with 1 <= K <= N\n", o.shard.c_str());
    return 2;
  }
  r.out = o.out.empty() ? stem + (r.shard ? "-shard" + std::to_string(r.shard) + "of" + std::to_string(r.shards) : "") + ".csv"
                        : o.out;
  r.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  r.progress = !o.noProgress;
  std::fprintf(stderr, "talvor sweep: %ld launches from %s, %d at once, into %s\n",
               !r.shard ? sw->size() : r.shard <= sw->size() ? (sw->size() - r.shard) / r.shards + 1 : 0L, o.spec.c_str(), r.jobs, r.out.c_str());
  return sweep::runLocal(*sw, sweep::Installation{paths().configDir, paths().moduleDir}, r);
}

}  // namespace talvor
