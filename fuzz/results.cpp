// Sweep result files: any bytes are read as the rows of the test sweep or
// refused with a message naming the file and line. The rows read are what a
// resumed sweep keeps and writes back: written and read again they are the
// same, each numbered as the sweep numbers it.
#include "support.h"
#include "sweep/results.h"
#include "sweep/sweepfile.h"

namespace {

const sweep::Sweep& testSweep() {
  static const sweep::Sweep s = [] {
    std::string err;
    auto loaded = sweep::load(TALVOR_SOURCE_DIR "/tests/sweep/data/small.toml", &err);
    if (!loaded) fuzz::fail(err);
    return *loaded;
  }();
  return s;
}

void readBack(const std::string& path, const sweep::Expect& expect) {
  sweep::ResultRows rows;
  std::string err;
  if (!sweep::readResults(path, expect, false, &rows, &err)) {
    if (err.rfind(path + ":", 0) != 0) fuzz::fail("a refused result file's message does not name it: " + err);
    return;
  }
  std::error_code ec;
  if (rows.wholeBytes < 0 || rows.wholeBytes > long(fuzz::fs::file_size(path, ec)))
    fuzz::fail("whole rows end at byte " + std::to_string(rows.wholeBytes) + ", past the file");
  for (const auto& [n, row] : rows.rows)
    if (sweep::splitRow(row).at(0) != std::to_string(n))
      fuzz::fail("launch " + std::to_string(n) + " kept as \"" + sweep::splitRow(row)[0] + "\"");
  const std::string again = (fuzz::scratch() / "again.csv").string();
  // Written back as the sweep writes its file: under the header of its own columns.
  std::string header = expect.sweep ? sweep::headerLine(*expect.sweep) : "";
  if (!expect.sweep)
    for (const std::string& c : rows.header.empty() ? sweep::columns() : rows.header)
      header += (header.empty() ? "" : ",") + c;
  if (!sweep::writeSorted(again, header, rows.rows, &err)) fuzz::fail(err);
  sweep::ResultRows reread;
  if (!sweep::readResults(again, expect, false, &reread, &err)) fuzz::fail("rows written back do not read: " + err);
  if (reread.rows != rows.rows || reread.cutShort) fuzz::fail("rows written back read differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = (fuzz::scratch() / "results.csv").string();
  fuzz::writeFile(path, fuzz::asText(data, size));
  // The whole sweep, one shard of it, and rows of no particular sweep.
  readBack(path, {&testSweep(), 0, 1});
  readBack(path, {&testSweep(), 2, 3});
  readBack(path, {nullptr, 0, 1});
  return 0;
}
