/*
 * Turns a scenario argument into the file to load by trying candidates in order, lists the shipped
 * scenarios, and picks a run folder name not yet used.
 */
#include "scenarios.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "paths.h"

namespace fs = std::filesystem;

namespace talvor {

std::string shippedScenarioDir() { return paths().scenarioDir; }

std::vector<std::string> shippedScenarios() {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder gives an empty list.
  for (const auto& e : fs::directory_iterator(shippedScenarioDir(), ec))
    if (e.path().extension() == ".scn") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> scenarioCandidates(const std::string& arg) {
  const fs::path shipped = shippedScenarioDir();
  if (arg.empty()) return {(shipped / "default.scn").string()};
  if (fs::path(arg).is_absolute()) return {arg};
  // A relative argument is tried as given, then in the shipped folder, then there with .scn:
  // "ascent" tries ascent, shipped/ascent and shipped/ascent.scn.
  return {arg, (shipped / arg).string(), (shipped / (arg + ".scn")).string()};
}

std::string findScenario(const std::string& arg) {
  const std::vector<std::string> tried = scenarioCandidates(arg);
  std::error_code ec;
  for (const std::string& p : tried)
    if (fs::exists(p, ec)) return p;
  return tried.front();  // the load names the missing file
}

std::string newRunFolder() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string base = std::string("runs/") + stamp, dir = base;
  std::error_code ec;
  // A taken name gets -2, then -3, until no such path exists; nothing is created here.
  for (int n = 2; fs::exists(dir, ec); ++n) dir = base + "-" + std::to_string(n);
  return dir;
}

}  // namespace talvor
