// talvor: fly a scenario headless from the command line or live in the browser,
// make a run's flight report, sweep many launches, or measure what the launchers carry.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "capability.h"
#include "deck.h"
#include "fly.h"
#include "launch_window.h"
#include "scenarios.h"
#include "flight_limits.h"
#include "report.h"
#include "sweep.h"
#include "window.h"

namespace {

// A number option: finite and within its range ("nan", "inf" and the like are
// refused, so no run can hang on them or fill the disk). CLI11 names the option
// in front of the message and the command exits 2.
CLI::Validator within(const talvor::limits::Range& r) {
  // Wraps a range check as a CLI11 validator. The lambda returns an empty string to accept the
  // text and the message otherwise, and the second argument is the type text the help shows. The
  // range is captured by copy, so the validator does not depend on the argument it was built from.
  return CLI::Validator(
      [r](std::string& text) -> std::string {
        return talvor::limits::parseNumber(text, r) ? "" : "'" + text + "' is not a number " + r.text();
      },
      "NUMBER " + r.text());
}

}  // namespace

// Each subcommand fills its own options struct while the command line is parsed. Only afterwards
// is the one subcommand that was given run, and its return value becomes the exit code.
int main(int argc, char** argv) {
  CLI::App app{"talvor: fly Talvor launcher scenarios in the headless host"};
  // Exactly one subcommand must be given; a bare talvor, or two subcommands, is a parse error and
  // exits 2.
  app.require_subcommand(1);
  talvor::FlyOptions fo;
  CLI::App* fly = app.add_subcommand("fly", "fly a scenario (the default launch when none is given)");
  fly->add_option("scenario", fo.scenario,
                  "scenario file, or a bare name looked up in scenarios/ with or without .scn "
                  "(default: scenarios/default.scn)");
  {
    // The footer lists the shipped scenarios found when the program starts, so the help shows what
    // a bare name can pick.
    std::string names;
    for (const std::string& n : talvor::shippedScenarios()) names += " " + n;
    fly->footer("Shipped scenarios (" + talvor::shippedScenarioDir() + "):" + names +
                "\nExample: talvor fly talvor_B --report");
  }
  // capture_default_str puts the default from FlyOptions into the help text.
  fly->add_option("--dt", fo.dt, "step length in simulated seconds")
      ->capture_default_str()
      ->check(within(talvor::limits::kStep));
  // No default is shown, because the 0 in FlyOptions means flying until the flight is over, not a
  // zero-second run.
  fly->add_option("--for", fo.duration, "simulated seconds to fly (default: until the flight is over)")
      ->check(within(talvor::limits::kFlightTime));
  fly->add_option("--script", fo.script, "timed key presses and input-box answers");
  fly->add_option("--save", fo.save, "save the final state as a scenario file");
  fly->add_option("--trace", fo.trace, "write a CSV trace of the focus vessel");
  // Whether the trace step is at least --dt is checked only after parsing, when both values are
  // known.
  fly->add_option("--trace-step", fo.traceStep, "simulated seconds between trace rows (at least --dt)")
      ->capture_default_str()
      ->check(within(talvor::limits::kFlightTime));
  fly->add_option("--out", fo.outDir, "run folder (default: a new folder under runs/)");
  fly->add_flag("--quiet", fo.quiet, "print only the final summary");
  fly->add_flag("--follow-parts", fo.followParts,
                "after the flight, fly on until every part let go has come down; where: parts.csv in the run folder");
  // clock stays unset unless --clock is given, and within refuses a value outside kClock before it
  // is stored.
  fly->add_option("--clock", fo.clock, "fix the calendar time the modules read, for repeatable random draws")
      ->check(within(talvor::limits::kClock));
  fly->add_option("--target-vessel", fo.targetVessel,
                  "fly into this vessel's orbital plane (the launcher's TGT_VESSEL; unified guidance)");
  // A node and a target vessel are two ways of naming the same plane, so the two options cannot be
  // given together.
  fly->add_option("--target-lan", fo.targetLanDeg,
                  "fly into the plane of this ascending node [deg] and the launcher's TGT_INC (TGT_LAN)")
      ->check(within({0, 360, "deg"}))
      ->excludes("--target-vessel");
  // The option is kept so --seed can require it: a seed without a dispersions table is refused.
  CLI::Option* dispOpt = fly->add_option(
      "--dispersions", fo.dispersions, "fly one dispersed flight, drawn from the [dispersions] table of this file");
  fly->add_option("--seed", fo.seed, "the seed of the dispersed flight's draws")->capture_default_str()->needs(dispOpt);
  // expected(0, 1) lets --report stand alone. fo.report then stays empty, meaning report.html in
  // the run folder, and only the option's count shows that a report was asked for.
  CLI::Option* reportOpt =
      fly->add_option("--report", fo.report, "write the flight report page (default: report.html in the run folder)")
          ->expected(0, 1);

  talvor::ReportOptions ro;
  CLI::App* rep = app.add_subcommand("report", "make the flight report page of a run flown with --trace");
  CLI::Option* runArg = rep->add_option("run", ro.runDir, "the run folder");
  // expected(2, -1) takes at least two folders with no upper bound, and a run folder and --compare
  // cannot be given together.
  CLI::Option* compareOpt =
      rep->add_option("--compare", ro.compare, "overlay two or more run folders on one page (compare.html)")
          ->expected(2, -1);
  runArg->excludes(compareOpt);
  rep->add_option("-o,--out", ro.out, "the page to write (default: report.html in the run folder)");
  rep->add_option("--kml", ro.kml, "also write the ground track and where the parts came down as KML");
  rep->add_option("--geojson", ro.geojson, "... and as GeoJSON");

  talvor::CapabilityOptions co;
  CLI::App* cap = app.add_subcommand("capability", "which payload masses each launcher puts into a target orbit");
  cap->add_option("variants", co.variants, "the variants to fly, for example CH")->capture_default_str();
  cap->add_option("--apogee", co.apogeeKm, "target apogee altitude [km]")
      ->capture_default_str()
      ->check(within({1, 1e6, "km"}));
  cap->add_option("--perigee", co.perigeeKm, "target perigee altitude [km]")
      ->capture_default_str()
      ->check(within({1, 1e6, "km"}));
  cap->add_option("--inc", co.incDeg, "target inclination [deg]")->capture_default_str()->check(within({0, 180, "deg"}));
  cap->add_option("--payloads", co.payloads, "payload masses FIRST:LAST:STEP [t]")->capture_default_str();
  cap->add_option("--tolerance", co.toleranceKm, "allowed miss at apogee and perigee [km]")
      ->capture_default_str()
      ->check(within({1e-3, 1e6, "km"}));
  cap->add_option("--dt", co.dt, "step length in simulated seconds")
      ->capture_default_str()
      ->check(within(talvor::limits::kStep));
  // PositiveNumber refuses zero, so at least one launch flies at a time.
  cap->add_option("--jobs", co.jobs, "launches flown at once (default: one per core)")->check(CLI::PositiveNumber);
  cap->add_option("--guidance", co.guidance, "insertion guidance: 0 powered explicit, 1 unified powered flight")
      ->capture_default_str()
      ->check(CLI::Range(0, 1));
  talvor::DeckCommandOptions dko;
  CLI::App* deck = app.add_subcommand("deck", "fly a scenario live in the browser: the flight deck");
  deck->add_option("scenario", dko.scenario, "scenario file (default: scenarios/default.scn)");
  deck->add_option("--port", dko.port, "port to serve on (default 8742, a free one when that is taken)")
      ->check(CLI::Range(1, 65535));
  deck->add_option("--bind", dko.bind, "address to serve on (default: loopback only)")->capture_default_str();
  deck->add_option("--speed", dko.speed, "time speed: paused, 1, 10, 100, 1000 ... or max")->capture_default_str();
  deck->add_option("--out", dko.outDir, "run folder (default: a new folder under runs/)");
  deck->add_option("--dt", dko.dt, "step length in simulated seconds")->capture_default_str()->check(within(talvor::limits::kStep));
  deck->add_option("--clock", dko.clock, "fix the calendar time the modules read, for repeatable random draws")
      ->check(within(talvor::limits::kClock));
  talvor::WindowOptions wo;
  CLI::App* win = app.add_subcommand(
      "window", "the next launch opportunities into a target plane (a vessel's orbit, or a node and inclination)");
  win->add_option("scenario", wo.scenario, "scenario file with a launcher on the ground (or a bare shipped name)")
      ->required();
  CLI::Option* winTarget = win->add_option("--target", wo.target, "the vessel whose orbital plane is the target");
  // --lan and --target are two ways of naming the target plane and exclude each other. --inc only
  // makes sense with --lan, so it needs it.
  CLI::Option* winLan = win->add_option("--lan", wo.lanDeg, "ascending node of the target plane [deg]")
                            ->check(within({0, 360, "deg"}))
                            ->excludes(winTarget);
  win->add_option("--inc", wo.incDeg, "inclination of the target plane [deg] (with --lan)")
      ->check(within({0, 180, "deg"}))
      ->needs(winLan);
  win->add_option("--site", wo.site, "launch from site N (LAUNCH_SITE: 1, 2, or 3 where the launcher stands)")
      ->check(CLI::Range(1, 3));
  win->add_option("--days", wo.days, "days to search from the scenario's date")
      ->capture_default_str()
      ->check(within({0.01, 30, "days"}));
  win->add_option("--write", wo.write,
                  "write the scenario for the chosen opportunity: date, countdown and LAUNCH_MJD set, the vessels "
                  "in orbit flown on to the new date");
  win->add_option("--pick", wo.pick, "the opportunity --write uses (1: the first listed)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  win->add_flag("--json", wo.json, "print the list as JSON");
  // The constants are cast to int, so the footer shows whole seconds and degrees, rounded toward
  // zero.
  win->footer(
      "An opportunity is an instant the site passes through the plane. The host's planet is a point mass, so the "
      "node does not drift (no nodal regression from the planet's flattening): a plane keeps its place among the "
      "stars. The phase at insertion (a target vessel) assumes cut-off " +
      std::to_string(static_cast<int>(talvor::launchwindow::kAscentS)) + " s after lift-off, " +
      std::to_string(static_cast<int>(talvor::launchwindow::kDownrangeDeg)) +
      " deg downrange (as Talvor-C flies 3.2 t to 250 km).");
  talvor::SweepOptions so;
  // The sweep command's options are registered elsewhere, and the returned subcommand is only used
  // to ask whether it was parsed.
  CLI::App* sweep = talvor::addSweepCommand(app, so);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help or the parse error and returns CLI11's code: 0 when help was asked
    // for. Any other code is turned into 2, the exit code for bad input.
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  // Since exactly one subcommand is required, fly is the one left when none of the others was
  // parsed, so it needs no test of its own.
  if (cap->parsed()) return talvor::capability(co);
  if (sweep->parsed()) return talvor::sweep(so);
  if (rep->parsed()) return talvor::report(ro);
  if (deck->parsed()) return talvor::deckCommand(dko);
  if (win->parsed()) return talvor::window(wo);
  fo.reportWanted = reportOpt->count() > 0;
  // Trace rows are written after each step, so a trace step shorter than the step would write
  // several rows at the same time. Given explicitly, a shorter --trace-step is an error. The
  // default of 1 s is raised to the step instead, so --dt 2 alone traces every 2 s.
  if (fo.traceStep < fo.dt) {
    if (fly->count("--trace-step") > 0) {
      std::fprintf(stderr, "--trace-step: %g s is shorter than the step length --dt %g s\n", fo.traceStep, fo.dt);
      return 2;
    }
    fo.traceStep = fo.dt;  // the default row a second, for steps longer than that
  }
  return talvor::fly(fo);
}
