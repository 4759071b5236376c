// The flight deck's HTTP side: the page's static files, the event stream and
// the commands, over cpp-httplib.
//
//   GET  /api/stream          server-sent events: event, sample, reset, report (numbered), state, skipped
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
// Only the deck's own page can drive it. Every request must name the deck's
// address in its Host header (a page whose name was pointed at this machine
// is refused); every /api request carries the run's token (the page served
// here holds it; header X-Deck-Token or ?token=); a POST comes from the
// deck's own origin with a JSON body of a declared length of at most
// kMaxBody bytes. Bound to an address other than loopback, the page itself
// is only served with the token in its address.
//
// Bad requests get a 4xx status with {"error": "..."} and change nothing.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "flight_deck.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace deck {

constexpr size_t kMaxBody = 16 * 1024;  // bytes of a command's body
constexpr int kMaxStreams = 100;        // pages streaming at once

class DeckServer {
 public:
  DeckServer(FlightDeck& deck, Outbox& out, const std::string& webDir);
  ~DeckServer();
  // Binds address:port; when that port is taken and anyIfTaken, a free one.
  // Returns the port, or -1 when nothing could be bound.
  int bind(const std::string& address, int port, bool anyIfTaken);
  void serve();  // answers requests until stop()
  void stop();

  const std::string& token() const { return token_; }
  bool loopback() const { return loopback_; }  // bound to a loopback address only
  // The address a person opens: with the token when the page needs it.
  std::string url() const;

 private:
  void routes();
  bool admit(const httplib::Request& req, httplib::Response& res);  // false: refused, res says why
  void servePage(const httplib::Request& req, httplib::Response& res);

  FlightDeck& deck_;
  Outbox& out_;
  std::string webDir_;
  std::unique_ptr<httplib::Server> svr_;
  std::string token_;
  std::string address_;
  int port_ = -1;
  bool loopback_ = true;
  bool anyHost_ = false;       // bound to every address: any Host, the token everywhere
  std::set<std::string> hosts_;  // Host header values that name this deck
  std::atomic<int> streams_{0};
};

}  // namespace deck
