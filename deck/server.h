// The flight deck's HTTP side: the page's static files, the event stream and
// the commands, over cpp-httplib.
//
//   GET  /api/stream          server-sent events: event, sample, reset (numbered), state
//   POST /api/key             {"keys": "LSHIFT+NUMPAD0"}   keys held together, to the focus vessel
//   POST /api/input           {"text": "250"}             answer the oldest open input box
//   POST /api/input/cancel                                 dismiss it
//   POST /api/window/close    {"handle": 4096}             a window's close box
//   POST /api/focus           {"vessel": "Pad"}
//   POST /api/speed           {"speed": 10 | "max" | "paused"}
//   POST /api/save            the state as a scenario in the run folder
//   GET  /api/saves           the saved scenarios; GET /api/saves/NAME downloads one
//   POST /api/load            {"file": "deck-001.scn"}     fly on from a saved scenario
//
// Bad requests get a 4xx status with {"error": "..."} and change nothing.
#pragma once

#include <memory>
#include <string>

#include "flight_deck.h"

namespace httplib {
class Server;
}

namespace deck {

class DeckServer {
 public:
  DeckServer(FlightDeck& deck, Outbox& out, const std::string& webDir);
  ~DeckServer();
  // Binds address:port; when that port is taken and anyIfTaken, a free one.
  // Returns the port, or -1 when nothing could be bound.
  int bind(const std::string& address, int port, bool anyIfTaken);
  void serve();  // answers requests until stop()
  void stop();

 private:
  void routes();
  FlightDeck& deck_;
  Outbox& out_;
  std::unique_ptr<httplib::Server> svr_;
};

}  // namespace deck
