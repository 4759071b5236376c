// The fly command: load a scenario, deliver the script's actions on time, print
// what happens, stop when the flight is over, then report, save and trace.
#include "fly.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "eventlog.h"
#include "hostsim.h"
#include "script.h"
#include "watch.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

constexpr double kCoastAfterFiring = 30.0;  // s of quiet flight that end a run
constexpr double kLongestRun = 4 * 3600.0;   // s, the bound of a run without --for
constexpr double kStatusEvery = 10.0;        // s between status lines

}  // namespace

std::string findScenario(const std::string& arg) {
  fs::path shipped = fs::path(TALVOR_SOURCE_DIR) / "scenarios";
  if (arg.empty()) return (shipped / "default.scn").string();
  std::error_code ec;
  if (fs::exists(arg, ec) || fs::path(arg).is_absolute()) return arg;
  for (const fs::path& p : {shipped / arg, shipped / (arg + ".scn")})
    if (fs::exists(p, ec)) return p.string();
  return arg;  // the load names the missing file
}

std::string newRunFolder() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string base = std::string("runs/") + stamp, dir = base;
  std::error_code ec;
  for (int n = 2; fs::exists(dir, ec); ++n) dir = base + "-" + std::to_string(n);
  return dir;
}

std::string shippedConfigDir() { return (fs::path(TALVOR_SOURCE_DIR) / "config").string(); }

std::string moduleDir(const char* argv0) {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) p = fs::absolute(argv0, ec);
  return (p.parent_path().parent_path() / "modules").string();
}

int fly(const FlyOptions& o, const char* argv0) {
  std::vector<Action> actions;
  std::string msg;
  if (!o.script.empty() && !parseScript(o.script, &actions, &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    return 2;
  }
  std::string scenario = findScenario(o.scenario);

  host::SimOptions opt;
  opt.dt = o.dt;
  opt.outDir = o.outDir.empty() ? newRunFolder() : o.outDir;
  opt.configDirs = {shippedConfigDir()};
  opt.moduleDirs = {moduleDir(argv0)};
  opt.calendarTime = o.clock;

  // The event log outlives the world: modules still write log lines while
  // they are unloaded at its end.
  EventLog events(opt.dt);
  host::Simulation sim(opt);
  ReportEcho reports(opt.outDir);
  if (!o.quiet) {
    std::printf("talvor: flying %s, run folder %s\n", scenario.c_str(), opt.outDir.c_str());
    sim.setEventListener([&events](const host::Event& e) { events.print(e); });
  }
  host::InputError err;
  if (!sim.loadScenario(scenario, &err)) {
    std::fprintf(stderr, "%s\n", err.what().c_str());
    return 2;
  }

  Trace trace;
  if (!o.trace.empty() && !trace.open(o.trace, &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    return 1;
  }
  FlightWatch watch;
  watch.update(sim.simTime());
  trace.row(sim, watch);
  double nextTrace = o.traceStep, nextStatus = kStatusEvery;
  size_t nextAction = 0;
  bool autopilotEngaged = false;
  double nextAutopilotLook = 0;

  for (;;) {
    double t = sim.simTime();
    for (; nextAction < actions.size() && actions[nextAction].t <= t + 1e-9; ++nextAction) {
      const Action& a = actions[nextAction];
      if (a.kind == Action::Key) sim.pressKeys(a.keys);
      else sim.queueInputAnswer(a.text);
    }
    if (o.duration > 0 && t >= o.duration - 1e-9) break;
    if (o.duration <= 0) {
      // A launcher under its autopilot flies on until the autopilot is done
      // (looked at once a simulated second: it asks every vessel for its state).
      if (t >= nextAutopilotLook - 1e-9) {
        autopilotEngaged = anyAutopilotEngaged(sim);
        nextAutopilotLook = t + 1.0;
      }
      bool busy = nextAction < actions.size() || autopilotEngaged;
      if (t >= kLongestRun) break;
      if (!busy && watch.anyFree() && t - watch.lastFiring() >= kCoastAfterFiring) break;
    }
    sim.step();
    t = sim.simTime();
    watch.update(t);
    events.endFrame(t);
    for (; t >= nextTrace - 1e-9; nextTrace += o.traceStep) trace.row(sim, watch);
    for (; t >= nextStatus - 1e-9; nextStatus += kStatusEvery)
      if (!o.quiet) std::printf("%s\n", statusLine(sim, watch).c_str());
  }

  events.flushAll();
  printSummary(sim.simTime(), sim.mjd());
  if (!o.quiet) reports.print();
  int rc = 0;
  if (!trace.finish(&msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    rc = 1;
  }
  if (!o.save.empty() && !sim.saveScenario(o.save, &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    rc = 1;
  }
  std::fflush(stdout);
  return rc;
}

}  // namespace talvor
