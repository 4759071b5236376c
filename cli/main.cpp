// talvor: fly a scenario headless from the command line or live in the browser,
// or measure what the launchers carry.
#include <CLI/CLI.hpp>

#include "capability.h"
#include "deck.h"
#include "fly.h"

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
  talvor::DeckCommandOptions dko;
  CLI::App* deck = app.add_subcommand("deck", "fly a scenario live in the browser: the flight deck");
  deck->add_option("scenario", dko.scenario, "scenario file (default: scenarios/default.scn)");
  deck->add_option("--port", dko.port, "port to serve on (default 8742, a free one when that is taken)")
      ->check(CLI::Range(1, 65535));
  deck->add_option("--bind", dko.bind, "address to serve on (default: loopback only)")->capture_default_str();
  deck->add_option("--speed", dko.speed, "time speed: paused, 1, 10, 100, 1000 ... or max")->capture_default_str();
  deck->add_option("--out", dko.outDir, "run folder (default: a new folder under runs/)");
  deck->add_option("--dt", dko.dt, "step length in simulated seconds")->capture_default_str()->check(CLI::PositiveNumber);
  deck->add_option("--clock", dko.clock, "fix the calendar time the modules read, for repeatable random draws");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  if (cap->parsed()) return talvor::capability(co, argv[0]);
  if (deck->parsed()) return talvor::deckCommand(dko, argv[0]);
  return talvor::fly(fo, argv[0]);
}
