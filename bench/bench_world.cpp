// How many times faster than real time the engine steps a world of ten free
// vessels under thrust and drag at the default step length (one core).
// Reported as the counter "x_realtime" = simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim.h"

namespace {
// One simulation and its ten vessels live through every iteration, and each iteration is one step
// of the whole world, so a longer run flies the same vessels further from where they started.
void BM_TenVesselsWithThrustAndDrag(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench_world_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Vessels");
  // Tank1 = 1e9 is a tank that no run here can empty, so the engines keep burning however many
  // steps are timed.
  std::ofstream(dir / "Vessels" / "BenchRocket.cfg")
      << "Mass = 20000\nSize = 10\nInertia = 30 30 5\nCrossSections = 60 60 10\nCW = 0.3 0.5 1.2 1.2\n"
         "RotDrag = 0.01 0.01 0.01\nTank1 = 1e9\n"
         "Thruster1 = 0 0 -10 0 0 1 150000 3000 1\nThruster2 = 0 0 -10 0 0 1 150000 3000 1 2500 101400\n"
         "Thruster3 = -3 0 -10 0 -1 0 2000 3000 1\nThruster4 = 3 0 -10 0 -1 0 2000 3000 1\n"
         "Group_Main = 1 2\nGroup_PitchUp = 3 4\n";
  {
    host::SimOptions o;
    o.dt = 0.02;
    o.outDir = (dir / "run").string();
    // The only config directory is the one written above, so the class "BenchRocket" is found from
    // that file.
    o.configDirs = {dir.string()};
    host::Simulation sim(o);
    for (int i = 0; i < 10; ++i) {
      VESSELSTATUS2 vs{};
      vs.version = 2;
      vs.rbody = oapiGetGbodyByName("Earth");
      // Vessel i starts 20 km plus 500 m times i above the given radius, so vessel 9 starts 24.5
      // km up.
      double r = 6371010.0 + 20000.0 + 500.0 * i;
      vs.rpos = _V(r, 0, 0);
      vs.rvel = _V(0, 300, 600);
      vs.arot = _V(0, 0, 0);
      host::InputError err;
      OBJHANDLE h = sim.createVessel("B" + std::to_string(i), "BenchRocket", vs, &err);
      if (!h) {
        state.SkipWithError(err.message.c_str());
        return;
      }
      VESSEL* v = oapiGetVesselInterface(h);
      v->SetThrusterGroupLevel(THGROUP_MAIN, 0.8);
      v->SetThrusterGroupLevel(THGROUP_ATT_PITCHUP, 0.1);
    }
    long steps = 0;
    for (auto _ : state) {
      sim.step();
      ++steps;
    }
    // A rate counter divides by the measured time: 100000 steps of 0.02 s are 2000 simulated
    // seconds, and over 2 s that reads 1000.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(steps) * sim.dt(), benchmark::Counter::kIsRate);
  }
  // This runs after the inner scope has closed and the simulation is destroyed, so the directory
  // is removed only once the simulation is gone.
  fs::remove_all(dir);
}
BENCHMARK(BM_TenVesselsWithThrustAndDrag)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
