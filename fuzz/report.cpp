// Run folders read by `talvor report`: the input is the folder's files, each
// after a line "=== NAME" (run.ini, trace.csv, events.csv, vessels.csv, or
// FOLDER/launchreport.txt as a launcher keeps it). The report is written, or refused as bad input
// with a message; a page that is written carries its data as valid JSON.
#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "report.h"
#include "support.h"

namespace {

bool runFile(const std::string& name) {
  for (const char* f : {"run.ini", "trace.csv", "events.csv", "vessels.csv"})
    if (name == f) return true;
  const size_t slash = name.find('/');
  if (slash == 0 || slash > 16 || name.substr(slash) != "/launchreport.txt") return false;
  return std::all_of(name.begin(), name.begin() + slash, [](char c) { return std::isalnum((unsigned char)c) || c == '_'; });
}

// The run folder the input describes; a section of another name is dropped.
void writeRunFolder(const fuzz::fs::path& dir, std::string_view in) {
  std::string name, text;
  auto flush = [&] {
    if (runFile(name)) fuzz::writeFile(dir / name, text);
    text.clear();
  };
  while (!in.empty()) {
    const size_t eol = in.find('\n');
    const std::string_view line = in.substr(0, eol == std::string_view::npos ? in.size() : eol + 1);
    in.remove_prefix(line.size());
    if (line.rfind("=== ", 0) == 0) {
      flush();
      name = std::string(line.substr(4));
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    } else {
      text += line;
    }
  }
  flush();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The page's script and style sheet are read from beside the program.
  const auto beside = fuzz::fs::canonical("/proc/self/exe").parent_path();
  if (!fuzz::fs::exists(beside / "talvor-report.js")) fuzz::fail("no talvor-report.js in " + beside.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto run = fuzz::freshDir("run");
  writeRunFolder(run, fuzz::asText(data, size));
  const auto out = fuzz::scratch() / "report.html";
  std::string err;
  const int rc = talvor::writeReport(run.string(), out.string(), &err);
  if (rc == 2) {
    if (err.empty()) fuzz::fail("bad input refused without a message");
    return 0;
  }
  if (rc != 0) fuzz::fail("exit " + std::to_string(rc) + ": " + err);
  std::ifstream in(out, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string open = "<script id=\"flight-data\" type=\"application/json\">";
  const size_t from = html.find(open), to = html.find("</script>", from);
  if (from == std::string::npos || to == std::string::npos) fuzz::fail("the page has no flight data");
  const std::string json = html.substr(from + open.size(), to - from - open.size());
  if (!nlohmann::json::accept(json)) fuzz::fail("the page's flight data is not valid JSON (or not valid UTF-8)");
  return 0;
}
