// The deck command: load the scenario as `talvor fly` does, serve the flight
// deck on the loopback interface, step the world live until interrupted, then
// end the flight cleanly (modules unloaded, log complete).
#include "deck.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "paths.h"
#include "scenarios.h"
#include "flight_deck.h"
#include "server.h"
#include "watch.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// Set by the signal handler and polled by flight.run, which makes it return.
std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

}  // namespace

int deckCommand(const DeckCommandOptions& o) {
  deck::DeckOptions opt;
  const std::optional<double> speed = limits::parseSpeed(o.speed);
  // An unparsable speed exits with 2 before the scenario loads.
  if (!speed) {
    std::fprintf(stderr, "talvor deck: --speed must be paused, max or a number %s, not \"%s\"\n",
                 limits::kSpeed.text().c_str(), o.speed.c_str());
    return 2;
  }
  opt.speed = *speed;
  opt.scenario = findScenario(o.scenario);
  opt.sim.dt = o.dt;
  // An empty --out gets a new run folder.
  opt.sim.outDir = o.outDir.empty() ? newRunFolder() : o.outDir;
  opt.sim.configDirs = {paths().configDir};
  opt.sim.moduleDirs = {paths().moduleDir};
  opt.sim.calendarTime = o.clock;
  if (!o.draws.empty()) opt.dispersion = sweep::hostDispersion(o.draws);

  deck::Outbox out;
  deck::FlightDeck flight(opt, out);
  host::InputError err;
  // A scenario that fails to load exits with 2, before the page or the port is checked.
  if (!flight.load(&err)) {
    std::fprintf(stderr, "%s\n", err.what().c_str());
    return 2;
  }
  const std::string web = (fs::path(paths().pageDir) / "deck").string();
  std::error_code ec;
  // Passing ec makes an unreadable folder count as missing instead of throwing.
  if (!fs::exists(fs::path(web) / "index.html", ec)) {
    std::fprintf(stderr,
                 "talvor deck: the deck's page was not built (%s/index.html is missing).\n"
                 "Install Node.js and npm (apt-get install nodejs npm) and build again (make fly).\n",
                 web.c_str());
    return 1;
  }
  deck::DeckServer server(flight, out, web);
  const bool fixedPort = o.port > 0;
  // Port 0 takes the default port, and the last argument lets bind fall back to a free one. A port
  // that was asked for gets no fallback, and a negative result means nothing is listening.
  const int port = server.bind(o.bind, fixedPort ? o.port : kDefaultDeckPort, !fixedPort);
  if (port < 0) {
    std::fprintf(stderr, "talvor deck: cannot listen on %s:%d (taken, or not an address of this machine)\n",
                 o.bind.c_str(), fixedPort ? o.port : kDefaultDeckPort);
    return 1;
  }
  std::printf("talvor: flying %s, run folder %s\n", opt.scenario.c_str(), opt.sim.outDir.c_str());
  if (!server.loopback())
    std::printf("talvor deck: WARNING: listening on %s, not only on this machine: whoever can reach it and has the "
                "address below (its token) can fly this deck; the connection is not encrypted\n",
                o.bind.c_str());
  std::printf("the flight deck: %s  (Ctrl+C ends the flight)\n", server.url().c_str());
  std::fflush(stdout);

  // The handlers are set only once the server listens. sa is zeroed, so the mask is empty and no
  // flags are set.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // The server answers on its own thread while this one steps the world. It is stopped before the
  // join, since join would wait for serve to return.
  std::thread http([&server] { server.serve(); });
  flight.run(g_stop);
  server.stop();
  http.join();
  printSummary(flight.simTime(), flight.mjd());
  std::printf("run folder %s\n", opt.sim.outDir.c_str());
  return 0;
}

}  // namespace talvor
