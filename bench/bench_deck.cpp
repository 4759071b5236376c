// The flight deck against `talvor fly` on the same flight: the default launch
// from T-60 s, 600 simulated seconds (past cut-off), at the default step. The
// deck runs as fast as it can with one page reading its stream over HTTP.
// Prints both speeds, their ratio, and the stream's bytes per simulated second.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <regex>
#include <sstream>
#include <thread>

#include "calm_clock.h"
#include "flight_deck.h"
#include "server.h"

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {

constexpr double kFlight = 600;  // simulated seconds
constexpr int kRuns = 3;         // the best of three: the machine is shared

double since(Wall::time_point t0) { return std::chrono::duration<double>(Wall::now() - t0).count(); }

// Wall seconds of `talvor fly` on the scenario for the given simulated time.
double flyWall(const fs::path& scenario, const fs::path& out, double seconds) {
  const std::string cmd = std::string("'") + TALVOR_BINARY_DIR + "/bin/talvor' fly '" + scenario.string() +
                          "' --quiet --clock " + std::to_string(calm::kClock) + " --for " +
                          std::to_string(seconds) + " --out '" + out.string() + "' > /dev/null";
  auto t0 = Wall::now();
  int rc = std::system(cmd.c_str());
  if (rc != 0) std::fprintf(stderr, "talvor fly failed (%d): %s\n", rc, cmd.c_str());
  return since(t0);
}

struct DeckRun {
  double wall = -1, simulated = 0, received = 0, ordered = 0;
};

// The deck flying the scenario as fast as it can for the flight's time, with
// one page reading its stream over HTTP.
DeckRun deckRun(const fs::path& scenario, const fs::path& out) {
  deck::DeckOptions o;
  o.scenario = scenario.string();
  o.speed = -1;
  o.sim.outDir = out.string();
  o.sim.configDirs = {(fs::path(TALVOR_SOURCE_DIR) / "config").string()};
  o.sim.moduleDirs = {TALVOR_MODULE_DIR};
  o.sim.calendarTime = calm::kClock;
  deck::Outbox box;
  deck::FlightDeck flight(o, box);
  host::InputError err;
  if (!flight.load(&err)) {
    std::fprintf(stderr, "%s\n", err.what().c_str());
    return DeckRun{};
  }
  deck::DeckServer server(flight, box, "");
  const int port = server.bind("127.0.0.1", 0, true);
  std::thread http([&] { server.serve(); });

  // The page: reads the stream as it comes.
  std::atomic<uint64_t> received{0};
  std::atomic<bool> stop{false};
  std::thread page([&] {
    httplib::Client c("127.0.0.1", port);
    c.Get("/api/stream", httplib::Headers{{"X-Deck-Token", server.token()}}, [&](const char*, size_t n) {
      received += n;
      return true;  // to the end of the stream
    });
  });
  std::thread ender([&] {
    while (flight.simTime() < kFlight) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
  });
  auto t0 = Wall::now();
  flight.run(stop);
  const double deckWall = since(t0);
  const double simulated = flight.simTime();
  ender.join();
  // The page reads what is still on its way before the stream ends.
  for (uint64_t seen = 0; seen != received.load();) {
    seen = received.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  server.stop();
  page.join();
  http.join();

  return DeckRun{deckWall, simulated, (double)received, (double)box.orderedBytes()};
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("bench_deck_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ifstream in(fs::path(TALVOR_SOURCE_DIR) / "scenarios" / "default.scn");
  std::stringstream text;
  text << in.rdbuf();
  std::ofstream(dir / "launch.scn") << std::regex_replace(text.str(), std::regex(R"(\n(\s*)MET\s+[-0-9.]+)"), "\n$1MET -60");

  // talvor fly, less the time it takes to start and load (one step's run).
  double fly = 1e9, flyStart = 0;
  for (int i = 0; i < kRuns; ++i) {
    flyStart = flyWall(dir / "launch.scn", dir / "fly0", 0.02);
    fly = std::min(fly, flyWall(dir / "launch.scn", dir / "fly", kFlight) - flyStart);
  }

  double deckBest = 1e9, bytes = 0, ordered = 0;
  for (int i = 0; i < kRuns; ++i) {
    DeckRun r = deckRun(dir / "launch.scn", dir / ("deck" + std::to_string(i)));
    if (r.wall < 0) return 2;
    deckBest = std::min(deckBest, r.wall * kFlight / r.simulated);
    bytes = r.received / r.simulated;
    ordered = r.ordered / r.simulated;
  }

  std::printf("default launch, T-60 s, %.0f simulated s at dt 0.02 s:\n", kFlight);
  std::printf("  talvor fly           %.3f s wall, %.0fx real time (start-up of %.3f s left out)\n", fly,
              kFlight / fly, flyStart);
  std::printf("  deck, as fast as it can, one page reading: %.3f s wall, %.0fx real time (%.2fx the time of fly)\n",
              deckBest, kFlight / deckBest, deckBest / fly);
  std::printf("  stream: %.0f bytes per simulated s (%.0f of them numbered messages: events, samples, reports)\n",
              bytes, ordered);
  fs::remove_all(dir);
  return 0;
}
