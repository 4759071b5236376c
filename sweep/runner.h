// Flying the launches of a sweep (or of one shard of it) on this machine:
// each launch in a child process of its own, as many at once as asked, rows
// appended to the result file as they finish, a progress line on stderr.
#pragma once

#include <functional>
#include <string>

#include "launches.h"
#include "sweepfile.h"

namespace sweep {

struct RunOptions {
  std::string out;     // result file
  int jobs = 1;        // launches flown at once
  int shard = 0;       // 1..shards: fly only that shard; 0: all
  int shards = 1;
  bool progress = true;  // the progress line and the closing count on stderr
  std::function<void(const std::string& row)> onRow;  // told of each row once it is in the file
  // The result file stays: each row is on disk before it counts, and an
  // interrupted run says how to go on from it.
  bool resumable = true;
};

// Exit code: 0 every launch flown, 1 the result file cannot be written,
// 2 a result file of another sweep or a world that cannot be set up,
// 130 interrupted (what finished is kept; run again to go on).
int runLocal(const Sweep& sweep, const Installation& inst, const RunOptions& o);

}  // namespace sweep
