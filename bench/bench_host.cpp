// How fast the host flies, on one core, as one table:
//   - the default launch (variant C) from T-60 s to cut-off: simulated seconds
//     per CPU second, i.e. how many times faster than real time;
//   - N free vessels under thrust and drag, N = 1 ... 10 000: CPU microseconds
//     per vessel-step, and how the cost at 10 000 vessels compares with 10;
//   - loading a scenario of 10 000 vessels;
//   - the peak memory of the process after each of these.
// Every figure is the median of several repetitions and is taken from CPU time,
// so a machine busy with other work slows the wall clock but not the figures
// much. Google Benchmark runs the loops; the table is printed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calm_clock.h"
#include "hostsim.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 0.02;          // s, the default step length
constexpr double kFreeFlightSpan = 100;  // s of simulated flight per world of free vessels
constexpr int kLoadedVessels = 10000;

fs::path benchDir() {
  static const fs::path dir = fs::temp_directory_path() / ("bench_host_" + std::to_string(::getpid()));
  return dir;
}

host::SimOptions options(const fs::path& configDir) {
  host::SimOptions o;
  o.dt = kStep;
  o.outDir = (benchDir() / "run").string();
  o.configDirs = {configDir.string()};
  o.moduleDirs = {TALVOR_MODULE_DIR};
  o.calendarTime = calm::kClock;  // the nominal launch, without a drawn hold or failure
  return o;
}

// A data-only class with a main engine group, a pitch group, drag and a tank
// that lasts longer than the flight.
fs::path benchConfig() {
  const fs::path dir = benchDir() / "config";
  if (!fs::exists(dir / "Vessels" / "BenchRocket.cfg")) {
    fs::create_directories(dir / "Vessels");
    std::ofstream(dir / "Vessels" / "BenchRocket.cfg")
        << "Mass = 20000\nSize = 10\nInertia = 30 30 5\nCrossSections = 60 60 10\nCW = 0.3 0.5 1.2 1.2\n"
           "RotDrag = 0.01 0.01 0.01\nTank1 = 30000\n"
           "Thruster1 = 0 0 -10 0 0 1 150000 3000 1\nThruster2 = 0 0 -10 0 0 1 150000 3000 1 2500 101400\n"
           "Thruster3 = -3 0 -10 0 -1 0 2000 3000 1\nThruster4 = 3 0 -10 0 -1 0 2000 3000 1\n"
           "Group_Main = 1 2\nGroup_PitchUp = 3 4\n";
  }
  return dir;
}

// Vessel i of a bench world: climbing through the upper air, spread in height.
VESSELSTATUS2 freeStatus(int i) {
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.rpos = _V(6371010.0 + 30000.0 + 0.5 * (i % 20000), 0, 0);
  vs.rvel = _V(800, 300, 600);
  return vs;
}

// ---------------------------------------------------------------------------

// The default launch from a minute before lift-off to cut-off; with argument 1
// dispersed (wind, density profile, first-stage thrust), what the wind and the
// dispersed air cost every vessel in every step.
void BM_DefaultLaunch(benchmark::State& state) {
  const bool dispersed = state.range(0) == 1;
  const fs::path src = fs::path(TALVOR_SOURCE_DIR);
  std::ifstream in(src / "scenarios" / "default.scn");
  std::stringstream text;
  text << in.rdbuf();
  // A minute before lift-off rather than two: the countdown's first minute is quiet.
  const std::string scn =
      std::regex_replace(text.str(), std::regex(R"(\n(\s*)MET\s+[-0-9.]+)"), "\n$1MET -60");
  fs::create_directories(benchDir());
  const fs::path scnPath = benchDir() / "launch.scn";
  std::ofstream(scnPath) << scn;
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      host::SimOptions o = options(src / "config");
      o.outDir = (benchDir() / "launch").string();
      fs::remove_all(o.outDir);
      host::Simulation sim(o);
      host::InputError err;
      if (!sim.loadScenario(scnPath.string(), &err)) {
        state.SkipWithError(err.what().c_str());
        break;
      }
      if (dispersed) {
        host::Dispersion d;
        d.thrust.stage[1] = 1.02;
        d.density = {1.02, 0.03, 15000, 1.0};
        d.wind = {{0, 8, 200}, {12000, 25, 240}, {60000, 0, 260}};
        std::string why;
        if (!sim.disperse(d, &why)) {
          state.SkipWithError(why.c_str());
          break;
        }
      }
      const fs::path report = fs::path(o.outDir) / "Talvor_C" / "launchreport.txt";
      const long perSecond = std::max(1L, std::lround(1.0 / kStep));
      state.ResumeTiming();
      // Look for the report once a simulated second, so the check costs nothing.
      long n = 0;
      while (sim.simTime() < 3600 && (n % perSecond || !fs::exists(report))) {
        sim.step();
        ++n;
      }
      state.PauseTiming();
      if (!fs::exists(report)) {
        state.SkipWithError("the default launch never cut off");
        break;
      }
      simulated += sim.simTime();
    }
    state.ResumeTiming();
  }
  state.counters["simulated_s"] = simulated;
}
BENCHMARK(BM_DefaultLaunch)->ArgName("dispersed")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// N free vessels; one iteration is one step of the whole world. A world is
// flown for kFreeFlightSpan simulated seconds and then built afresh, so every
// N measures the same stretch of flight: all vessels free, burning, in the air.
void BM_FreeVessels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path cfg = benchConfig();
  const long stepsPerWorld = std::lround(kFreeFlightSpan / kStep);
  long vesselSteps = 0;
  auto build = [&](host::Simulation& sim) {
    for (int i = 0; i < n; ++i) {
      host::InputError err;
      OBJHANDLE h = sim.createVessel("B" + std::to_string(i), "BenchRocket", freeStatus(i), &err);
      if (!h) {
        state.SkipWithError(err.what().c_str());
        return false;
      }
      VESSEL* v = oapiGetVesselInterface(h);
      v->SetThrusterGroupLevel(THGROUP_MAIN, 0.8);
      v->SetThrusterGroupLevel(THGROUP_ATT_PITCHUP, 0.1);
    }
    return true;
  };
  auto sim = std::make_unique<host::Simulation>(options(cfg));
  if (!build(*sim)) return;
  long stepsHere = 0;
  for (auto _ : state) {
    if (stepsHere == stepsPerWorld) {
      state.PauseTiming();
      sim.reset();
      sim = std::make_unique<host::Simulation>(options(cfg));
      bool ok = build(*sim);
      stepsHere = 0;
      state.ResumeTiming();
      if (!ok) break;
    }
    sim->step();
    ++stepsHere;
    vesselSteps += n;
  }
  state.counters["vessels"] = n;
  state.counters["vessel_steps"] = static_cast<double>(vesselSteps);
}
// Steps per repetition: about two million vessel-steps, at least one world's flight.
void freeVesselSizes(benchmark::internal::Benchmark* b) {
  for (int n : {1, 10, 100, 1000, 10000}) b->Arg(n);
}
BENCHMARK(BM_FreeVessels)->Apply(freeVesselSizes)->MinTime(1.0)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_LoadScenario(benchmark::State& state) {
  const fs::path cfg = benchConfig();
  const fs::path scnPath = benchDir() / "many.scn";
  {
    std::ofstream out(scnPath);
    out << "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship B0\nEND_FOCUS\n\n"
           "BEGIN_SHIPS\n";
    for (int i = 0; i < kLoadedVessels; ++i) {
      VESSELSTATUS2 vs = freeStatus(i);
      out << "B" << i << ":BenchRocket\n  STATUS Orbiting Earth\n  RPOS " << vs.rpos.x << " 0 0\n  RVEL "
          << vs.rvel.x << " " << vs.rvel.y << " " << vs.rvel.z << "\n  AROT 0 0 0\n  PRPLEVEL 0:1\n"
          << "  THLEVEL 0:0.8 1:0.8\nEND\n";
    }
    out << "END_SHIPS\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      host::Simulation sim(options(cfg));
      host::InputError err;
      state.ResumeTiming();
      bool ok = sim.loadScenario(scnPath.string(), &err);
      state.PauseTiming();
      if (!ok || sim.vessels().size() != kLoadedVessels) {
        state.SkipWithError(("loading failed: " + err.what()).c_str());
        break;
      }
    }
    state.ResumeTiming();
  }
  state.counters["vessels"] = kLoadedVessels;
}
BENCHMARK(BM_LoadScenario)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The table

double peakMiB() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double counter(const benchmark::BenchmarkReporter::Run& r, const char* name) {
  auto it = r.counters.find(name);
  return it == r.counters.end() ? 0 : it->second.value;
}

// Collects each repetition's figure from its CPU time and prints the medians.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string fn = r.run_name.function_name;
      if (r.error_occurred) {
        errors_.push_back(fn + ": " + r.error_message);
        continue;
      }
      const double cpu = r.cpu_accumulated_time;  // seconds
      std::string key;
      double figure = 0;
      if (fn == "BM_DefaultLaunch") {
        key = r.run_name.args == "dispersed:1" ? "launch dispersed" : "launch";
        figure = counter(r, "simulated_s") / cpu;
      } else if (fn == "BM_FreeVessels") {
        key = "free " + std::to_string(static_cast<int>(counter(r, "vessels")));
        figure = cpu * 1e6 / counter(r, "vessel_steps");
      } else if (fn == "BM_LoadScenario") {
        key = "load";
        figure = cpu / static_cast<double>(r.iterations);
      }
      figures_[key].push_back(figure);
      peak_[key] = peakMiB();
      std::fprintf(stderr, ".");
    }
  }

  void Finalize() override {
    std::fprintf(stderr, "\n");
    auto row = [&](const std::string& what, const std::string& key, const char* unitFmt, double scale) {
      auto it = figures_.find(key);
      if (it == figures_.end()) return;
      char value[64];
      std::snprintf(value, sizeof value, unitFmt, median(it->second) * scale);
      std::printf("%-44s %22s %10.1f\n", what.c_str(), value, peak_[key]);
    };
    std::printf("%-44s %22s %10s\n", "measure (median, one core, CPU time)", "figure", "peak MiB");
    row("default launch, T-60 s to cut-off", "launch", "%.0fx real time", 1);
    row("the same dispersed, in wind", "launch dispersed", "%.0fx real time", 1);
    for (int n : {1, 10, 100, 1000, 10000})
      row(std::to_string(n) + " free vessel(s), thrust and drag", "free " + std::to_string(n),
          "%.3f us/vessel-step", 1);
    auto f10 = figures_.find("free 10"), f10k = figures_.find("free 10000");
    if (f10 != figures_.end() && f10k != figures_.end())
      std::printf("%-44s %22.2f\n", "cost per vessel-step, 10 000 over 10", median(f10k->second) / median(f10->second));
    row("loading a " + std::to_string(kLoadedVessels) + "-vessel scenario", "load", "%.3f s", 1);
    for (const std::string& e : errors_) std::printf("error: %s\n", e.c_str());
  }

  bool failed() const { return !errors_.empty(); }

 private:
  std::map<std::string, std::vector<double>> figures_;
  std::map<std::string, double> peak_;
  std::vector<std::string> errors_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  return table.failed() ? 1 : 0;
}
