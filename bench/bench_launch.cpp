// Whole-flight timing: the default launch (variant C) from T-60 s to cut-off at
// the default step length, on one core. Prints how many times faster than real
// time it ran and the peak memory of the process. Cut-off is when the launcher
// appends its launch report.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../cli/calm_clock.h"
#include "hostsim.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  double dt = argc > 1 ? std::atof(argv[1]) : 0.02;
  fs::path dir = fs::temp_directory_path() / ("bench_launch_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  // The default scenario, a minute before lift-off.
  std::ifstream in(fs::path(TALVOR_SOURCE_DIR) / "scenarios" / "default.scn");
  std::stringstream text;
  text << in.rdbuf();
  std::string scn = std::regex_replace(text.str(), std::regex(R"(\n(\s*)MET\s+[-0-9.]+)"), "\n$1MET -60");
  std::ofstream(dir / "launch.scn") << scn;

  host::SimOptions o;
  o.dt = dt;
  o.outDir = (dir / "run").string();
  o.configDirs = {(fs::path(TALVOR_SOURCE_DIR) / "config").string()};
  o.moduleDirs = {TALVOR_MODULE_DIR};
  o.calendarTime = flight_run::kCalmClock;  // the nominal launch, without a drawn hold or failure
  host::Simulation sim(o);
  host::InputError err;
  if (!sim.loadScenario((dir / "launch.scn").string(), &err)) {
    std::fprintf(stderr, "%s\n", err.what().c_str());
    return 2;
  }
  fs::path report = fs::path(o.outDir) / "Talvor_C" / "launchreport.txt";
  auto t0 = std::chrono::steady_clock::now();
  long steps = 0;
  // Look for the report once a simulated second, so the check costs nothing.
  int perSecond = std::max(1, int(1.0 / dt + 0.5));
  while (sim.simTime() < 3600 && (steps % perSecond || !fs::exists(report))) {
    sim.step();
    ++steps;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  bool cutoff = fs::exists(report);
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("default launch, T-60 s to %s: %.1f simulated s in %ld steps of %.3f s\n",
              cutoff ? "cut-off" : "the time bound (no cut-off!)", sim.simTime(), steps, dt);
  std::printf("wall time %.3f s, %.0fx real time, peak memory %.1f MiB\n", wall, sim.simTime() / wall,
              ru.ru_maxrss / 1024.0);
  fs::remove_all(dir);
  return cutoff ? 0 : 1;
}
