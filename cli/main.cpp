// talvor: fly a scenario headless from the command line.
#include <CLI/CLI.hpp>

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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  return talvor::fly(fo, argv[0]);
}
