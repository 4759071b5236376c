// talvor: fly a scenario headless from the command line, measure what the
// launchers carry, or sweep many launches.
#include <CLI/CLI.hpp>

#include "capability.h"
#include "fly.h"
#include "sweep.h"

int main(int argc, char** argv) {
  CLI::App app{"talvor: fly Talvor launcher scenarios in the headless host"};
  app.require_subcommand(1);
  talvor::FlyOptions fo;
  CLI::App* fly = app.add_subcommand("fly", "fly a scenario (the default launch when none is given)");
  fly->add_option("scenario", fo.scenario, "scenario file (default: scenarios/default.scn)");
  fly->add_option("--dt", fo.dt, "step length in simulated seconds")->capture_default_str()->check(CLI::PositiveNumber);
  fly->add_option("--for", fo.duration, "simulated seconds to fly (default: until the flight is over)")
      ->check(CLI::PositiveNumber);
  fly->add_option("--script", fo.script, "timed key presses and input-box answers");
  fly->add_option("--save", fo.save, "save the final state as a scenario file");
  fly->add_option("--trace", fo.trace, "write a CSV trace of the focus vessel");
  fly->add_option("--trace-step", fo.traceStep, "simulated seconds between trace rows")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  fly->add_option("--out", fo.outDir, "run folder (default: a new folder under runs/)");
  fly->add_flag("--quiet", fo.quiet, "print only the final summary");
  fly->add_option("--clock", fo.clock, "fix the calendar time the modules read, for repeatable random draws");

  talvor::CapabilityOptions co;
  CLI::App* cap = app.add_subcommand("capability", "which payload masses each launcher puts into a target orbit");
  cap->add_option("variants", co.variants, "the variants to fly, for example CH")->capture_default_str();
  cap->add_option("--apogee", co.apogeeKm, "target apogee altitude [km]")->capture_default_str()->check(CLI::PositiveNumber);
  cap->add_option("--perigee", co.perigeeKm, "target perigee altitude [km]")->capture_default_str()->check(CLI::PositiveNumber);
  cap->add_option("--inc", co.incDeg, "target inclination [deg]")->capture_default_str()->check(CLI::Range(0.0, 180.0));
  cap->add_option("--payloads", co.payloads, "payload masses FIRST:LAST:STEP [t]")->capture_default_str();
  cap->add_option("--tolerance", co.toleranceKm, "allowed miss at apogee and perigee [km]")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cap->add_option("--dt", co.dt, "step length in simulated seconds")->capture_default_str()->check(CLI::PositiveNumber);
  talvor::SweepOptions so;
  CLI::App* sweep = talvor::addSweepCommand(app, so);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  if (cap->parsed()) return talvor::capability(co, argv[0]);
  if (sweep->parsed()) return talvor::sweep(so, argv[0]);
  return talvor::fly(fo, argv[0]);
}
