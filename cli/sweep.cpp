/*
 * Wires the sweep command into the CLI11 parser and runs it. addSweepCommand binds every option
 * and the gather, summary and fly subcommands to one SweepOptions. sweep() must run after parsing,
 * since it asks those subcommands whether they were parsed. A subcommand, if given, decides the
 * work alone. Otherwise the sweep file is loaded and either turned into shard commands or a
 * script, or flown here through sweep::runLocal, whole or as one shard. Bad input returns 2;
 * failing to prepare shards or write start files returns 1.
 */
#include "sweep.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "deck.h"
#include "fly.h"
#include "paths.h"
#include "scenarios.h"
#include "sweep/launches.h"
#include "sweep/jobs.h"
#include "sweep/runner.h"
#include "sweep/sweepfile.h"
#include "sweep/summary.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// "K/N" with 1 <= K <= N.
bool parseShard(const std::string& s, int* k, int* n) {
  // The %c catches anything after N, making sscanf return 3, so "2/4" is accepted while "2/4x",
  // "0/3" and "3/2" are not.
  char tail = 0;
  return std::sscanf(s.c_str(), "%d/%d%c", k, n, &tail) == 2 && *n >= 1 && *k >= 1 && *k <= *n;
}

}  // namespace

CLI::App* addSweepCommand(CLI::App& app, SweepOptions& o) {
  CLI::App* sw = app.add_subcommand("sweep", "fly many launches from a sweep file; gather shards; sum up a result");
  // At most one of gather, summary and fly; with none, the sweep's own options apply.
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
  // gather and summary share o.out with the sweep itself, so which default applies when it is
  // empty depends on which one ran.
  o.gather->add_option("--out", o.out, "result file (default: the folder's name with .csv)");
  o.summary = sw->add_subcommand("summary", "print a result's summary and write its page of capability maps");
  o.summary->add_option("result", o.summaryResult, "result file")->required();
  o.summary->add_option("--out", o.out, "page (default: the result's name with .html)");
  o.summary->add_option("--spec", o.summarySpec,
                        "the sweep file, as the page's commands to fly a launch again name it (default: the "
                        "result's name with .toml beside it, when there)");
  o.fly = sw->add_subcommand("fly", "fly one launch of a sweep again by itself, as the sweep flew it");
  o.fly->add_option("spec", o.spec, "sweep file (TOML)")->required();
  o.fly->add_option("launch", o.flyLaunch, "the launch's number")->required();
  o.fly->add_flag("--deck", o.flyDeck, "fly it live on the flight deck in the browser");
  o.fly->add_option("--out", o.flyOut, "run folder (default: a new folder under runs/)");
  return sw;
}

namespace {

// A launch of a sweep in a run folder of its own, flown as `talvor fly` or on
// the deck flies a scenario: the same start files the sweep's launch flies.
int flyAgain(const SweepOptions& o) {
  std::string err;
  std::optional<sweep::Sweep> sw = sweep::load(o.spec, &err);
  if (!sw) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  // Launch numbers run from 1 to the sweep's size; 0 or one past the end is refused before any
  // folder is made.
  if (o.flyLaunch < 1 || o.flyLaunch > sw->size()) {
    std::fprintf(stderr, "talvor sweep fly: %s has launches 1 to %ld, not %ld\n", o.spec.c_str(), sw->size(),
                 o.flyLaunch);
    return 2;
  }
  const sweep::Launch l = sw->launch(o.flyLaunch);
  const std::string dir = o.flyOut.empty() ? newRunFolder() : o.flyOut;
  const talvor::launch::Description d = sweep::describe(l, sw->settings);
  std::string text;
  if (!talvor::launch::launchScenario(d, {paths().configDir, paths().moduleDir}, dir, &text, &err)) {
    std::fprintf(stderr, "talvor sweep fly: launch %ld: %s\n", l.number, err.c_str());
    return 2;
  }
  // The start files are written before flying, so the start.scn named below exists when fly or the
  // deck opens it.
  if (!talvor::launch::writeLaunchFiles(d, text, dir, &err)) {
    std::fprintf(stderr, "%s: cannot write the launch's start files: %s\n", dir.c_str(), err.c_str());
    return 1;
  }
  const std::string scenario = (fs::path(dir) / "start.scn").string();
  std::printf("talvor: launch %ld of %s, its start files in %s\n", l.number, o.spec.c_str(), dir.c_str());
  // Flushed so this line appears before whatever the deck or the flight prints next.
  std::fflush(stdout);
  if (o.flyDeck) {
    DeckCommandOptions deck;
    deck.scenario = scenario;
    deck.outDir = dir;
    deck.dt = l.dt;
    deck.clock = l.clock;
    deck.draws = l.draws;
    return deckCommand(deck);
  }
  FlyOptions f;
  f.scenario = scenario;
  f.outDir = dir;
  f.dt = l.dt;
  f.clock = l.clock;
  f.draws = l.draws;
  f.followParts = true;
  f.reportWanted = true;
  return fly(f);
}

// The sweep file a result came from, when it sits beside it under its name.
std::string specBeside(const std::string& result) {
  std::error_code ec;
  const fs::path spec = fs::path(result).replace_extension(".toml");
  // The error_code overload makes a failed lookup count as absent instead of throwing; with no
  // file beside the result, the literal "SPEC" is returned.
  return fs::exists(spec, ec) ? spec.string() : "SPEC";
}

}  // namespace

int sweep(const SweepOptions& o) {
  // Subcommands are checked before the sweep file, since they take no spec positional and would
  // otherwise hit the empty-spec error below.
  if (o.fly->parsed()) return flyAgain(o);
  if (o.gather->parsed())
    return sweep::gather(o.gatherDir, o.out.empty() ? sweep::defaultGatherOut(o.gatherDir) : o.out);
  if (o.summary->parsed())
    return sweep::summary(o.summaryResult,
                          o.out.empty() ? fs::path(o.summaryResult).replace_extension(".html").string() : o.out,
                          paths().pageDir, o.summarySpec.empty() ? specBeside(o.summaryResult) : o.summarySpec);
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
    // An explicit shard count is capped at the launch count, so 10 launches with --shards 32 make
    // 10 shards; with no --shards, sweep::defaultShards picks.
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
  // The default name comes from the sweep file's stem: grid.toml gives grid.csv, or
  // grid-shard2of4.csv with --shard 2/4, so shards of one sweep do not overwrite each other.
  r.out = o.out.empty() ? stem + (r.shard ? "-shard" + std::to_string(r.shard) + "of" + std::to_string(r.shards) : "") + ".csv"
                        : o.out;
  // hardware_concurrency may return 0 when unknown, so at least one job runs.
  r.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  r.progress = !o.noProgress;
  // For a shard the count follows K, K+N, K+2N and so on up to the size: 10 launches with shard
  // 3/4 gives (10-3)/4+1 = 2, and a K past the size gives 0.
  std::fprintf(stderr, "talvor sweep: %ld launches from %s, %d at once, into %s\n",
               !r.shard ? sw->size() : r.shard <= sw->size() ? (sw->size() - r.shard) / r.shards + 1 : 0L, o.spec.c_str(), r.jobs, r.out.c_str());
  return sweep::runLocal(*sw, sweep::Installation{paths().configDir, paths().moduleDir}, r);
}

}  // namespace talvor
