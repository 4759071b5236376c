/*
 * Formats, reads and rewrites the parts file: partRows makes one launch's rows, readParts groups
 * the rows by launch number verbatim, and writeParts rewrites them in launch order through
 * SafeFile. On reading, only the header, the column count and the launch number are checked.
 */
#include "parts_file.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "results.h"
#include "safefile.h"

namespace sweep {

namespace {

constexpr const char* kHeader = "launch,part,name,class,made_s,fate,landed_s,lat_deg,lon_deg";
constexpr size_t kColumns = 9;

// Replacing separators with spaces keeps a name from splitting or quoting a row.
std::string text(std::string s) {
  for (char& c : s)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

std::string partsPath(const std::string& resultPath) {
  std::filesystem::path p(resultPath);
  // "a/b.csv" and "a/b" both give "a/b.parts.csv".
  if (p.extension() == ".csv") p.replace_extension();
  return p.string() + ".parts.csv";
}

std::string partsHeader() { return kHeader; }

std::vector<std::string> partRows(long launch, const std::vector<talvor::Part>& parts) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < parts.size(); ++i) {
    const talvor::Part& p = parts[i];
    // The default ",," gives three empty fields, so every row has nine columns.
    char made[32], where[96] = ",,";
    std::snprintf(made, sizeof made, "%.2f", p.madeS);
    if (p.fate == "landed" || p.fate == "removed")
      std::snprintf(where, sizeof where, "%.2f,%.6f,%.6f", p.landedS, p.latDeg, p.lonDeg);
    rows.push_back(std::to_string(launch) + "," + std::to_string(i + 1) + "," + text(p.name) + "," + text(p.cls) + "," +
                   made + "," + p.fate + "," + where);
  }
  return rows;
}

bool readParts(const std::string& path, PartRows* out, std::string* err) {
  out->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    *err = path + ": cannot read the parts file";
    return false;
  }
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // getline sets eof only when the last line has no newline, and that line is dropped.
    if (in.eof()) break;  // cut short while it was written
    auto fail = [&](const std::string& m) {
      *err = path + ":" + std::to_string(lineNo) + ": " + m;
      return false;
    };
    if (lineNo == 1) {
      if (line != kHeader) return fail("not a parts file of this version (its header differs)");
      continue;
    }
    const std::vector<std::string> f = splitRow(line);
    if (f.size() != kColumns)
      return fail("expected " + std::to_string(kColumns) + " columns, found " + std::to_string(f.size()));
    long n = 0;
    const auto [stop, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), n);
    // The launch number must fill the whole field and be at least 1.
    if (ec != std::errc() || stop != f[0].data() + f[0].size() || n < 1)
      return fail("\"" + f[0] + "\" is not a launch number");
    (*out)[n].push_back(line);
  }
  return true;
}

bool writeParts(const std::string& path, const PartRows& rows, std::string* err) {
  host::SafeFile out;
  if (!out.open(path, err)) return false;
  out.write(partsHeader() + '\n');
  for (const auto& [n, lines] : rows)
    for (const std::string& l : lines) out.write(l + '\n');
  return out.commit(err);
}

}  // namespace sweep
