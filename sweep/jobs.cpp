/*
 * Freezes a sweep file into a shard folder, writes the commands that fly each shard (a list for
 * GNU parallel or a Slurm array script), and merges the shards' result and parts files back into
 * one. prepareShards has to run first, because every command names the frozen copy sweep.toml and
 * not the file as given. shardResult names each shard's result file, and gather later finds those
 * files by the same pattern. gather reloads the frozen copy to learn the launch count, and it
 * checks that shard K of N holds launches K, K+N, K+2N, ... before it writes anything.
 */
#include "jobs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "parts_file.h"
#include "results.h"
#include "safefile.h"

namespace fs = std::filesystem;

namespace sweep {

namespace {

// The frozen copy's name, shared by prepareShards, both command writers and gather.
constexpr const char* kFrozenSpec = "sweep.toml";

// Single quotes for a POSIX shell, with each ' turned into '\'': it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Commands must work from any directory; if that fails, the path is kept as given.
std::string absolute(const std::string& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return (ec ? fs::path(p) : a.lexically_normal()).string();
}

}  // namespace

// For example 1200 launches give (1200 + 499) / 500 = 3 shards; anything from 1 to 500 gives 1,
// and the count is capped at 1000.
int defaultShards(long launches) { return static_cast<int>(std::clamp((launches + 499) / 500, 1L, 1000L)); }

std::string shardResult(const std::string& dir, int shard, int shards) {
  char name[64];
  // For shard 12 of 40 this gives "shard-0012-of-0040.csv".
  std::snprintf(name, sizeof name, "shard-%04d-of-%04d.csv", shard, shards);
  return (fs::path(dir) / name).string();
}

bool prepareShards(const ShardPlan& p, std::string* err) {
  std::error_code ec;
  // The logs folder is where the Slurm script sends each task's output.
  fs::create_directories(fs::path(p.dir) / "logs", ec);
  if (ec) {
    *err = p.dir + ": cannot make the shard folder: " + ec.message();
    return false;
  }
  const fs::path frozen = fs::path(p.dir) / kFrozenSpec;
  // Shards already flown stay valid only with the same sweep file.
  if (fs::exists(frozen, ec)) {
    std::ifstream a(p.specFile, std::ios::binary), b(frozen, std::ios::binary);
    std::string ta((std::istreambuf_iterator<char>(a)), {}), tb((std::istreambuf_iterator<char>(b)), {});
    if (ta != tb) {
      *err = frozen.string() + ": the shard folder holds another sweep; give another --shard-dir or remove it";
      return false;
    }
    return true;
  }
  std::ifstream in(p.specFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Any read error other than reaching the end of the file.
  if (!in.good() && !in.eof()) {
    *err = p.specFile + ": cannot read the sweep file";
    return false;
  }
  return host::writeWhole(frozen.string(), text, err);
}

std::string shardCommand(const ShardPlan& p, int shard) {
  return quote(p.talvor) + " sweep " + quote(absolute((fs::path(p.dir) / kFrozenSpec).string())) + " --shard " +
         std::to_string(shard) + "/" + std::to_string(p.shards) + " --jobs 1 --no-progress --out " +
         quote(absolute(shardResult(p.dir, shard, p.shards)));
}

int emitJobs(const ShardPlan& p) {
  const std::string path = (fs::path(p.dir) / "jobs.txt").string();
  std::string jobs, err;
  for (int k = 1; k <= p.shards; ++k) jobs += shardCommand(p, k) + '\n';
  if (!host::writeWhole(path, jobs, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::fputs(jobs.c_str(), stdout);
  // The hints go to stderr, so stdout holds only the commands.
  std::fprintf(stderr,
               "%d shard commands in %s; run them with, for example,\n  parallel --jobs %s < %s\n"
               "(or parallel --sshloginfile MACHINES ... where every machine sees these paths), then\n"
               "  %s sweep gather %s\n",
               p.shards, path.c_str(), "$(nproc)", quote(absolute(path)).c_str(), p.talvor.c_str(),
               quote(absolute(p.dir)).c_str());
  return 0;
}

int writeSlurm(const ShardPlan& p) {
  const std::string path = (fs::path(p.dir) / "sweep.sbatch").string();
  const std::string dir = absolute(p.dir);
  const std::string name = fs::path(p.specFile).stem().string();
  std::ostringstream out;
  out << "#!/bin/bash\n"
      << "# One array task per shard of " << name << "; each task flies its shard's launches, one after\n"
      << "# the other, and appends them to its own result file (a task run again goes on where it stopped).\n"
      << "# Submit with: sbatch " << quote(absolute(path)) << "\n"
      << "# then merge:  " << p.talvor << " sweep gather " << quote(dir) << "\n"
      << "#SBATCH --job-name=talvor-sweep-" << name << "\n"
      << "#SBATCH --array=1-" << p.shards << "\n"
      << "#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n"
      << "#SBATCH --output=" << dir << "/logs/shard-%a.out\n"
      << "set -eu\n"
      << "k=${SLURM_ARRAY_TASK_ID}\n"
      << "exec " << quote(p.talvor) << " sweep " << quote(dir + "/" + kFrozenSpec) << " --shard \"$k/" << p.shards
      << "\" --jobs \"${SLURM_CPUS_PER_TASK:-1}\" --no-progress --out \"" << dir << "/$(printf 'shard-%04d-of-%04d.csv' \"$k\" "
      << p.shards << ")\"\n";
  std::string err;
  if (!host::writeWhole(path, out.str(), &err, 0777)) {  // a script: executable, as the umask allows
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::printf("%s\n", absolute(path).c_str());
  std::fprintf(stderr, "a job array of %d shards in %s; submit it with\n  sbatch %s\nthen\n  %s sweep gather %s\n",
               p.shards, path.c_str(), quote(absolute(path)).c_str(), p.talvor.c_str(), quote(dir).c_str());
  return 0;
}

std::string defaultGatherOut(const std::string& dir) {
  fs::path d = fs::path(dir).lexically_normal();
  // With a trailing slash the normalised path has an empty filename, so its parent is taken
  // instead.
  if (d.filename().empty()) d = d.parent_path();
  if (d.extension() == ".shards") return fs::path(d).replace_extension(".csv").string();
  return (d / "result.csv").string();
}

int gather(const std::string& dir, const std::string& out) {
  std::string err;
  const std::string specPath = (fs::path(dir) / kFrozenSpec).string();
  std::optional<Sweep> sw = load(specPath, &err);
  if (!sw) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  const std::regex name(R"(shard-(\d+)-of-(\d+)\.csv)");
  std::map<int, std::string> files;
  int shards = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::smatch m;
    const std::string f = e.path().filename().string();
    // Other files in the folder are ignored.
    if (!std::regex_match(f, m, name)) continue;
    // Shard numbers as the sweep writes them: 1 <= K <= N, within an int.
    int k = 0, n = 0;
    const std::string ks = m[1], ns = m[2];
    // from_chars fails on a number too large for an int.
    if (std::from_chars(ks.data(), ks.data() + ks.size(), k).ec != std::errc() ||
        std::from_chars(ns.data(), ns.data() + ns.size(), n).ec != std::errc() || k < 1 || n < 1 || k > n) {
      std::fprintf(stderr, "%s: not the result file of a shard K of N with 1 <= K <= N; move it out of the folder\n",
                   e.path().c_str());
      return 2;
    }
    if (shards != 0 && n != shards) {
      std::fprintf(stderr, "%s: shard files of %d and of %d shards; keep the files of one split only\n", dir.c_str(),
                   shards, n);
      return 2;
    }
    shards = n;
    if (files.count(k)) {
      std::fprintf(stderr, "%s and %s: two result files of shard %d; keep one\n", files[k].c_str(), e.path().c_str(), k);
      return 2;
    }
    files[k] = e.path().string();
  }
  if (shards == 0) {
    std::fprintf(stderr, "%s: no shard result files (shard-K-of-N.csv)\n", dir.c_str());
    return 1;
  }
  std::map<long, std::string> rows;
  std::map<int, long> missing;  // shard -> launches missing
  for (int k = 1; k <= shards; ++k) {
    ResultRows r;
    auto it = files.find(k);
    // With no file for a shard, r stays empty, so all of that shard's launches count as missing.
    if (it != files.end() && !readResults(it->second, Expect{&*sw, k, shards}, false, &r, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 2;
    }
    long want = 0;
    // Shard k owns launches k, k+N, ...: with N = 3 and 7 launches, shard 1 has 1, 4 and 7.
    for (long n = k; n <= sw->size(); n += shards) {
      ++want;
      if (!r.rows.count(n)) ++missing[k];
    }
    for (auto& [n, row] : r.rows)
      if (!rows.emplace(n, row).second) {
        std::fprintf(stderr, "%s: launch %ld in two shard files\n", dir.c_str(), n);
        return 2;
      }
  }
  // Missing launches exit 1 with nothing written; bad files exit 2.
  if (!missing.empty()) {
    long total = 0;
    for (const auto& [k, n] : missing) total += n;
    std::fprintf(stderr, "%s: %ld of %ld launches missing, in %zu of %d shards; nothing written. Fly these again:\n",
                 dir.c_str(), total, sw->size(), missing.size(), shards);
    for (const auto& [k, n] : missing)
      std::fprintf(stderr, "  shard %d (%ld missing): talvor sweep %s --shard %d/%d --out %s\n", k, n,
                   quote(specPath).c_str(), k, shards, quote(shardResult(dir, k, shards)).c_str());
    return 1;
  }
  // Each shard's parts file beside its result (absent from a shard that
  // let nothing go, or flown before parts were kept).
  PartRows parts;
  for (const auto& [k, file] : files) {
    PartRows shard;
    // A missing parts file reads as empty, not as an error.
    if (!readParts(partsPath(file), &shard, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 2;
    }
    for (auto& [n, lines] : shard)
      if (rows.count(n)) parts[n] = std::move(lines);
  }
  // The parts file is written before the result file, keeping the order the parts file follows.
  if (!writeParts(partsPath(out), parts, &err) || !writeSorted(out, headerLine(*sw), rows, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::fprintf(stderr, "%zu launches from %d shards in %s\n", rows.size(), shards, out.c_str());
  return 0;
}

}  // namespace sweep
