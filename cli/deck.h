// The deck command: fly a scenario live, watched and flown from a browser page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flight_limits.h"
#include "sweep/dispersions.h"

namespace talvor {

struct DeckCommandOptions {
  std::string scenario;
  int port = 0;                    // 0: the default port, or a free one when it is taken
  std::string bind = "127.0.0.1";  // loopback unless asked
  std::string speed = "1";         // paused, a number of simulated seconds per second, or max
  std::string outDir;
  double dt = limits::kDefaultStep;
  std::optional<int64_t> clock;
  std::vector<sweep::Draw> draws;  // a sweep's launch flown again with its dispersions
};

constexpr int kDefaultDeckPort = 8742;

// Runs until interrupted (Ctrl+C, SIGTERM). Exit code: 0 ok, 2 bad input, 1
// when the deck cannot be served (no page built, no port).
int deckCommand(const DeckCommandOptions& o);

}  // namespace talvor
