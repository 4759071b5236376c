// The fly command: load a scenario, deliver the script's actions on time, print
// what happens, stop when the flight is over, then report, save and trace.
#include "fly.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "eventlog.h"
#include "record.h"
#include "report.h"
#include "hostsim.h"
#include "parts.h"
#include "paths.h"
#include "safefile.h"
#include "scenario_edit.h"
#include "scenarios.h"
#include "script.h"
#include "sweep/dispersions.h"
#include "launch.h"
#include "sweep/parts_file.h"
#include "watch.h"
#include "window.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

constexpr double kCoastAfterFiring = 30.0;  // s of quiet flight that end a run
constexpr double kLongestRun = 4 * 3600.0;   // s, the bound of a run without --for
constexpr double kStatusEvery = 10.0;        // s between status lines
constexpr double kReportLookEvery = 0.1;     // s between looks at the armed launchers' reports

// What is flying, before the first event of the run.
void printHeader(const std::string& scenario, const RunFacts& f, double dt, const std::string& runDir) {
  std::printf("talvor: flying %s\n", scenario.c_str());
  if (f.focus.empty()) std::printf("  focus    none\n");
  else std::printf("  focus    %s (class %s)\n", f.focus.c_str(), f.cls.c_str());
  if (!f.payloadFile.empty())
    std::printf("  payload  %s%s\n", f.payloadFile.c_str(), f.payloadKg.empty() ? "" : (", " + f.payloadKg + " kg").c_str());
  if (!f.tgtApogee.empty() && !f.tgtPerigee.empty()) {
    std::printf("  target   %g x %g km", std::atof(f.tgtApogee.c_str()) / 1000, std::atof(f.tgtPerigee.c_str()) / 1000);
    if (!f.tgtInc.empty()) std::printf(", inclination %g deg", std::atof(f.tgtInc.c_str()));
    std::printf("\n");
  }
  std::printf("  step     %g s\n  run      %s\n", dt, runDir.c_str());
}

}  // namespace

int fly(const FlyOptions& o) {
  std::vector<Action> actions;
  std::string msg;
  if (!o.script.empty() && !parseScript(o.script, &actions, &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    return 2;
  }
  std::vector<sweep::Draw> draws = o.draws;
  if (!o.dispersions.empty()) {
    std::optional<sweep::Dispersions> table = sweep::loadDispersions(o.dispersions, &msg);
    if (!table) {
      std::fprintf(stderr, "%s\n", msg.c_str());
      return 2;
    }
    draws = sweep::drawDispersions(*table, o.seed, 0);
  }
  std::string scenario = findScenario(o.scenario);
  // Nothing is made, not even the run folder, for a scenario that cannot be read.
  std::error_code ec;
  if (!fs::exists(scenario, ec)) {
    std::string tried, shipped;
    for (const std::string& p : scenarioCandidates(o.scenario)) tried += (tried.empty() ? "" : ", ") + p;
    for (const std::string& n : shippedScenarios()) shipped += " " + n;
    std::fprintf(stderr, "%s: cannot read the scenario (no such file; tried %s)\nshipped scenarios (%s):%s\n",
                 o.scenario.c_str(), tried.c_str(), shippedScenarioDir().c_str(), shipped.c_str());
    return 2;
  }
  if (!fs::is_regular_file(scenario, ec) || access(scenario.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "%s: cannot read the scenario (not a readable plain file)\n", scenario.c_str());
    return 2;
  }

  host::SimOptions opt;
  opt.dt = o.dt;
  opt.outDir = o.outDir.empty() ? newRunFolder() : o.outDir;
  opt.configDirs = {paths().configDir};
  opt.moduleDirs = {paths().moduleDir};
  opt.calendarTime = o.clock;

  // The event log outlives the world: modules still write log lines while
  // they are unloaded at its end.
  EventLog events(opt.dt);
  RunRecord record;
  // The host makes the run folder; it stays only once the scenario has loaded.
  const bool newFolder = !fs::exists(opt.outDir, ec);
  // The world ends before the flight report is written: the modules' last log
  // lines come first, and the report's path is the run's last line.
  auto world = std::make_unique<host::Simulation>(opt);
  host::Simulation& sim = *world;
  ReportEcho reports(opt.outDir);
  reports.follow(sim);
  // The load's own lines wait for the run's header, which needs the loaded world.
  std::vector<host::Event> loadEvents;
  bool loading = true;
  sim.setEventListener([&events, &record, &loadEvents, &loading, quiet = o.quiet](const host::Event& e) {
    record.event(e);
    if (quiet) return;
    if (loading) loadEvents.push_back(e);
    else events.print(e);
  });
  host::InputError err;
  // A target plane from the command line goes into the launcher's lines of a
  // copy in the run folder; the scenario itself stays as it is.
  const std::string given = scenario;
  if (!o.targetVessel.empty() || o.targetLanDeg) {
    std::vector<std::string> drop, add;
    targetLines({o.targetVessel, o.targetLanDeg, std::nullopt}, &drop, &add);
    std::ifstream in(scenario, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    scenario_edit::Text text = scenario_edit::parse(whole.str());
    const std::string launcher = scenario_edit::launcherName(text);
    std::string why;
    if (launcher.empty()) why = scenario + ": no launcher (class Talvor_<letter>) to give a target plane";
    scenario_edit::editVessel(text, launcher, drop, add);
    const std::string copy = (fs::path(opt.outDir) / "start.scn").string();
    if (why.empty() && host::writeWhole(copy, scenario_edit::join(text), &why)) scenario = copy;
    if (!why.empty()) {
      world.reset();
      if (newFolder) fs::remove_all(opt.outDir, ec);
      std::fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }
  bool loaded = sim.loadScenario(scenario, &err);
  if (!loaded && scenario != given) err.file = given;
  // Before anything flies: the target vessel is there and in orbit.
  if (loaded && !o.targetVessel.empty()) {
    if (std::string why = unfitTarget(o.targetVessel); !why.empty()) {
      loaded = false;
      err = {given, 0, "--target-vessel: " + why};
    }
  }
  if (!loaded) {
    world.reset();
    if (newFolder) fs::remove_all(opt.outDir, ec);
    std::fprintf(stderr, "%s\n", err.what().c_str());
    return 2;
  }
  if (!draws.empty() && !sim.disperse(sweep::hostDispersion(draws), &msg)) {
    world.reset();
    if (newFolder) fs::remove_all(opt.outDir, ec);
    std::fprintf(stderr, "%s: %s\n", o.dispersions.c_str(), msg.c_str());
    return 2;
  }
  loading = false;
  if (!o.quiet) {
    printHeader(scenario, runFacts(opt.outDir, sim), opt.dt, opt.outDir);
    for (const sweep::Draw& d : draws) std::printf("  draw     %s = %.6g\n", d.name.c_str(), d.value);
    for (const host::Event& e : loadEvents) events.print(e);
  }

  // The report is made from the run folder, so it needs a trace there.
  const std::string tracePath =
      o.trace.empty() && o.reportWanted ? (fs::path(opt.outDir) / "trace.csv").string() : o.trace;
  Trace trace;
  for (const sweep::Draw& d : draws) record.note("draw." + d.name, d.value);
  if ((!tracePath.empty() && !trace.open(tracePath, &msg)) || !record.open(opt.outDir, sim, scenario, tracePath, &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    return 1;
  }
  FlightWatch watch;
  watch.follow(sim);
  watch.update(sim.simTime());
  Autopilots autopilots;
  autopilots.follow(sim);
  AscentLosses ascent;
  PartWatch parts;
  if (o.followParts) parts.follow(sim);
  std::optional<double> partsUntil;  // set once the flight is over: the parts fall on until then
  trace.row(sim, watch, ascent.now());
  double nextTrace = o.traceStep, nextStatus = kStatusEvery;
  size_t nextAction = 0;
  bool autopilotEngaged = false;
  double nextLook = 0, nextReportLook = 0;

  for (;;) {
    double t = sim.simTime();
    for (; nextAction < actions.size() && actions[nextAction].t <= t + 1e-9; ++nextAction) {
      const Action& a = actions[nextAction];
      if (a.kind == Action::Key) sim.pressKeys(a.keys);
      else sim.queueInputAnswer(a.text);
    }
    // Once a simulated second: the launchers under their autopilot and the
    // launch reports written since. Whether an autopilot still flies matters
    // only once the coast could end the run before the next look.
    if (t >= nextLook - 1e-9) {
      const bool mayEnd = o.duration <= 0 && t + 1.0 - watch.lastFiring() >= kCoastAfterFiring - 1e-6;
      std::vector<std::string> armed = autopilots.engaged(mayEnd);
      for (const auto& cls : armed) reports.armed(cls);
      if (mayEnd) autopilotEngaged = !armed.empty();
      reports.poll(t, o.quiet, true);
      nextLook = t + 1.0;
    }
    if (o.duration > 0 && t >= o.duration - 1e-9) break;
    if (o.duration <= 0) {
      // A launcher under its autopilot flies on until the autopilot is done.
      bool busy = nextAction < actions.size() || autopilotEngaged;
      const bool over = t >= kLongestRun || (!busy && watch.anyFree() && t - watch.lastFiring() >= kCoastAfterFiring);
      if (over && !o.followParts) break;
      if (over && !partsUntil) {
        parts.judge();
        partsUntil = t + launch::kPartsFollowS;
        if (parts.falling() && !o.quiet) std::printf("[%9.2f] flying on until the parts have come down\n", t);
      }
      if (partsUntil && (!parts.falling() || t >= *partsUntil)) break;
    }
    ascent.before(oapiGetFocusInterface(), t);
    sim.step();
    parts.step();
    t = sim.simTime();
    ascent.after(oapiGetFocusInterface(), t);
    watch.update(t);
    record.step(t);
    events.endFrame(t);
    if (t >= nextReportLook - 1e-9) {
      reports.poll(t, o.quiet, false);
      nextReportLook = t + kReportLookEvery;
    }
    for (const std::string& l : watch.takeLiftoffs())
      if (!o.quiet) std::printf("[%9.2f] lift-off %s\n", t, l.c_str());
    for (; t >= nextTrace - 1e-9; nextTrace += o.traceStep) trace.row(sim, watch, ascent.now());
    for (; t >= nextStatus - 1e-9; nextStatus += kStatusEvery)
      if (!o.quiet) std::printf("%s\n", statusLine(sim, watch).c_str());
  }

  events.flushAll();
  reports.poll(sim.simTime(), o.quiet, true);
  printSummary(sim.simTime(), sim.mjd());
  reports.printOutcomes();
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
  if (o.followParts) {
    parts.finish();
    sweep::PartRows rows;
    rows[1] = sweep::partRows(1, parts.parts());
    if (!sweep::writeParts((fs::path(opt.outDir) / "parts.csv").string(), rows, &msg)) {
      std::fprintf(stderr, "%s\n", msg.c_str());
      rc = 1;
    }
    for (const Part& p : parts.parts()) {
      if (o.quiet) break;
      if (p.fate == "landed")
        std::printf("  %-24s came down at %.4f, %.4f at %.1f s\n", p.name.c_str(), p.latDeg, p.lonDeg, p.landedS);
      else
        std::printf("  %-24s %s\n", p.name.c_str(), p.fate.c_str());
    }
  }
  if (!record.finish(sim, ascent.iniText(), &msg)) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    rc = 1;
  }
  world.reset();
  if (o.reportWanted && rc == 0) {
    const std::string page = o.report.empty() ? (fs::path(opt.outDir) / "report.html").string() : o.report;
    if (int r = writeReport(opt.outDir, page, &msg); r != 0) {
      std::fprintf(stderr, "%s\n", msg.c_str());
      rc = r;
    } else {
      std::printf("talvor: flight report %s\n", page.c_str());
    }
  }
  std::fflush(stdout);
  return rc;
}

}  // namespace talvor
