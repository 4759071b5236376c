// The result file of a sweep: a CSV with one row per launch, the launch's
// inputs first, then what became of it. Rows are appended as launches finish
// (each written whole and flushed), so an interrupted sweep is resumed from
// the file: what it holds is not flown again, and a row cut short by the
// interruption is dropped and flown again. Text columns never hold a comma or
// a quote, so every row is a plain comma-separated line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "launches.h"
#include "sweepfile.h"

namespace sweep {

// The columns every result file has; a dispersed sweep's rows go on with one
// column per drawn value, "draw.<parameter>" (drawNames), in the table's units.
const std::vector<std::string>& columns();
std::vector<std::string> columnsOf(const Sweep& s);
std::string headerLine();
constexpr int kInputColumns = 16;  // launch ... launch_offset_s
std::string headerLine(const Sweep& s);

std::string formatRow(const Launch& l, const Outcome& o);
// The input columns of a launch, as formatRow writes them.
std::vector<std::string> inputFields(const Launch& l);
std::vector<std::string> splitRow(const std::string& line);

struct ResultRows {
  // The file's columns: columns(), then any drawn values ("draw.<parameter>").
  std::vector<std::string> header;
  std::map<long, std::string> rows;  // launch number -> row (without newline)
  long wholeBytes = 0;               // bytes of the file up to its last whole row
  bool cutShort = false;             // a last row without its newline was dropped
};

// Which rows a file may hold: launches of this sweep (inputs as the sweep
// makes them), in this shard (1..count; shard 0: all).
struct Expect {
  const Sweep* sweep = nullptr;
  int shard = 0, shards = 1;
};

// Reads a result file. A missing file reads as empty when mayBeMissing. Bad
// content (another header, a row of another sweep or shard, a launch twice)
// fails with "file:line: message".
bool readResults(const std::string& path, const Expect& expect, bool mayBeMissing, ResultRows* out, std::string* err);

// Writes the header and the rows in launch order to path, whole or not at all.
bool writeSorted(const std::string& path, const std::string& header, const std::map<long, std::string>& rows,
                 std::string* err);

}  // namespace sweep
