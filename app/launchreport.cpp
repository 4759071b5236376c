/*
 * Turns the framed launch report into its text and a map of its number items. readLaunchReport
 * reads the whole file and hands it to parseLaunchReport, which starts from the last banner, so a
 * rerun's appended report replaces the earlier one; value then looks up labels.
 */
#include "launchreport.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace talvor {

double LaunchReport::value(const std::string& label) const {
  auto it = items.find(label);
  return it == items.end() ? std::nan("") : it->second;
}

LaunchReport parseLaunchReport(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // A report opens with a frame line above its "AUTOMATIC REPORT" banner.
  size_t start = 0;
  // A later banner overwrites start, so the last report wins; a banner on the first line starts at
  // 0.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("AUTOMATIC REPORT") != std::string::npos) start = i > 0 ? i - 1 : 0;
  LaunchReport r;
  for (size_t i = start; i < lines.size(); ++i) {
    r.text += lines[i] + "\n";
    const size_t eq = lines[i].find(" = ");
    if (eq == std::string::npos) continue;
    std::string key = lines[i].substr(0, eq);
    // Trailing padding is trimmed, so "MET [s]   = 12" is stored under "MET [s]".
    key.erase(key.find_last_not_of(' ') + 1);
    // Text items (the launch date as a calendar date) stay out of the numbers.
    const std::string v = lines[i].substr(eq + 3);
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    // The whole value, bar trailing spaces, must parse: "2023-02-25" stops at '-' and is dropped.
    // NaN is never stored, so NaN from value always means absent.
    if (!v.empty() && *end == '\0' && !std::isnan(x)) r.items[key] = x;
  }
  return r;
}

LaunchReport readLaunchReport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return parseLaunchReport(s.str());
}

}  // namespace talvor
