/*
 * Serves the deck over HTTP with cpp-httplib: one long-lived route streams the Outbox as
 * server-sent events through a per-connection Cursor, and each command route checks its JSON body,
 * calls the matching FlightDeck command and turns its Reply into status and body. Saved scenarios
 * are listed and downloaded through GET routes. The constructor sets socket options, an optional
 * static folder and the routes; bind then serve runs it, and stop closes the Outbox first so every
 * stream provider returns and the server can stop.
 */
#include "server.h"

#include <sys/socket.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "flight_limits.h"
#include "script.h"

using nlohmann::json;

namespace deck {

namespace {

// Each take waits at most this long, so a quiet stream checks for close four times a second, and
// 40 quiet rounds make the 10 s before a ping.
constexpr auto kStreamWait = std::chrono::milliseconds(250);
// Pause after each write.
constexpr auto kGather = std::chrono::milliseconds(20);
constexpr int kQuietFramesBeforePing = 40;  // 10 s of nothing: a comment keeps proxies and dead peers honest

void send(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body, "application/json");
}

// The request's JSON object, or a 400 reply naming what is wrong.
bool body(const httplib::Request& req, httplib::Response& res, json* out) {
  // An empty body counts as {}, so commands without fields accept no body at all.
  try {
    *out = json::parse(req.body.empty() ? std::string("{}") : req.body);
  } catch (const json::parse_error& e) {
    send(res, Reply::error(400, std::string("malformed JSON: ") + e.what()));
    return false;
  }
  if (!out->is_object()) {
    send(res, Reply::error(400, "the request must be a JSON object"));
    return false;
  }
  return true;
}

// A missing field and a non-string one give the same 400.
bool stringField(const json& j, const char* name, httplib::Response& res, std::string* out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) {
    send(res, Reply::error(400, std::string("\"") + name + "\" must be a string"));
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

// The optional "box" of an answer: the id of the input box it is meant for.
bool boxField(const json& j, httplib::Response& res, std::optional<uintptr_t>* out) {
  // An absent box leaves out empty; a negative or fractional number is refused, only an unsigned
  // integer is accepted.
  auto it = j.find("box");
  if (it == j.end()) return true;
  if (!it->is_number_unsigned()) {
    send(res, Reply::error(400, "\"box\" must be an input box id"));
    return false;
  }
  *out = it->get<uintptr_t>();
  return true;
}

// "LSHIFT+NUMPAD0" -> scan codes, as the script format names keys.
bool parseKeys(const std::string& text, std::vector<DWORD>* keys, std::string* bad) {
  // Codes come out in the order written. Every piece, including an empty one from a doubled or
  // trailing '+', must be known to keyCode; the first unknown one is reported, and keys may
  // already hold the codes before it.
  size_t pos = 0;
  for (;;) {
    size_t plus = text.find('+', pos);
    std::string name = text.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
    DWORD code;
    if (!talvor::keyCode(name, &code)) {
      *bad = name;
      return false;
    }
    keys->push_back(code);
    if (plus == std::string::npos) return true;
    pos = plus + 1;
  }
}

// Speeds a page may ask for: as `talvor deck --speed` takes them, as text, or
// as a number of simulated seconds per wall second (0 pauses).
bool parseSpeed(const json& v, double* speed) {
  // A number must lie in kSpeed; other JSON types, booleans included, are refused.
  std::optional<double> x;
  if (v.is_string()) {
    x = talvor::limits::parseSpeed(v.get<std::string>());
  } else if (v.is_number() && talvor::limits::kSpeed.contains(v.get<double>())) {
    x = v.get<double>();
  }
  if (x) *speed = *x;
  return x.has_value();
}

// Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would
// let a second deck share a port that is in use instead of finding it taken.
void socketOptions(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

// Socket options are set before any bind so they apply to the listening socket.
DeckServer::DeckServer(FlightDeck& deck, Outbox& out, const std::string& webDir)
    : deck_(deck), out_(out), svr_(std::make_unique<httplib::Server>()) {
  svr_->set_socket_options(socketOptions);
  if (!webDir.empty()) svr_->set_mount_point("/", webDir);
  routes();
}

DeckServer::~DeckServer() { stop(); }

// Returns the bound port, or -1 when the asked port is taken and anyIfTaken is false. A port of 0
// or less, or a taken one with anyIfTaken, lets the library pick a free port.
int DeckServer::bind(const std::string& address, int port, bool anyIfTaken) {
  if (port > 0 && svr_->bind_to_port(address, port)) return port;
  if (port > 0 && !anyIfTaken) return -1;
  return svr_->bind_to_any_port(address);
}

// Blocks until stop.
void DeckServer::serve() { svr_->listen_after_bind(); }

// Also run by the destructor; the running check keeps a second call from stopping again.
void DeckServer::stop() {
  out_.close();  // lets every stream end, so the server's threads can be joined
  if (svr_->is_running()) svr_->stop();
}

void DeckServer::routes() {
  httplib::Server& s = *svr_;

  s.Get("/api/stream", [this](const httplib::Request& req, httplib::Response& res) {
    // Shared because the provider is called again for every chunk and must keep its place. With no
    // Last-Event-ID the page starts at 1; with "41" it resumes at 42.
    auto cursor = std::make_shared<Outbox::Cursor>();
    cursor->next = parseLastEventId(req.get_header_value("Last-Event-ID")) + 1;
    auto quiet = std::make_shared<int>(0);
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("text/event-stream", [this, cursor, quiet](size_t, httplib::DataSink& sink) {
      std::string chunk = out_.take(*cursor, kStreamWait);
      // take returns empty once closed; ending the sink here finishes the response.
      if (out_.closed()) {
        sink.done();
        return true;
      }
      // Only empty rounds count; any write resets the count.
      if (chunk.empty() && ++*quiet >= kQuietFramesBeforePing) chunk = ": ping\n\n";
      if (!chunk.empty()) {
        *quiet = 0;
        // A failed or unwritable sink returns false, which ends the connection.
        if (!sink.is_writable() || !sink.write(chunk.data(), chunk.size())) return false;
        // Let messages gather: at high speeds one write per pause instead of
        // one per event keeps the stream from taking the simulation's time.
        std::this_thread::sleep_for(kGather);
      }
      return true;
    });
  });

  s.Post("/api/key", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::string text, bad;
    // body and stringField have already sent their 400 when they fail.
    if (!body(req, res, &j) || !stringField(j, "keys", res, &text)) return;
    std::vector<DWORD> keys;
    if (!parseKeys(text, &keys, &bad)) return send(res, Reply::error(400, "unknown key \"" + bad + "\""));
    send(res, deck_.pressKeys(keys));
  });

  s.Post("/api/input", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::string text;
    std::optional<uintptr_t> box;
    if (!body(req, res, &j) || !stringField(j, "text", res, &text) || !boxField(j, res, &box)) return;
    send(res, deck_.answerInputBox(text, box));
  });

  s.Post("/api/input/cancel", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::optional<uintptr_t> box;
    if (!body(req, res, &j) || !boxField(j, res, &box)) return;
    send(res, deck_.cancelInputBox(box));
  });

  s.Post("/api/window/close", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    if (!body(req, res, &j)) return;
    auto it = j.find("handle");
    // Window handles are accepted only as unsigned integers.
    if (it == j.end() || !it->is_number_unsigned())
      return send(res, Reply::error(400, "\"handle\" must be a window handle"));
    send(res, deck_.closeWindow(it->get<uintptr_t>()));
  });

  s.Post("/api/focus", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::string name;
    if (!body(req, res, &j) || !stringField(j, "vessel", res, &name)) return;
    send(res, deck_.setFocus(name));
  });

  s.Post("/api/speed", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    if (!body(req, res, &j)) return;
    double speed;
    auto it = j.find("speed");
    if (it == j.end() || !parseSpeed(*it, &speed))
      return send(res, Reply::error(400, "\"speed\" must be \"paused\", \"max\" or a number from 0 to 1000000"));
    send(res, deck_.setSpeed(speed));
  });

  s.Post("/api/save", [this](const httplib::Request&, httplib::Response& res) { send(res, deck_.save()); });

  s.Get("/api/saves", [this](const httplib::Request&, httplib::Response& res) { send(res, deck_.listSaved()); });

  s.Get(R"(/api/saves/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    // The pattern stops at '/', and savedPath returns empty for a name that is not a saved
    // scenario, so an empty path cannot open and the 404 is sent.
    const std::string name = req.matches[1];
    const std::string path = deck_.savedPath(name);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (path.empty() || !in)
      return send(res, Reply::error(404, "no saved scenario \"" + name + "\" in the run folder"));
    // The name goes into the download header as the page asked for it.
    res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    res.set_content(text, "text/plain");
  });

  s.Post("/api/load", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::string name;
    if (!body(req, res, &j) || !stringField(j, "file", res, &name)) return;
    send(res, deck_.loadSaved(name));
  });

  // Fills only an empty body, so a route's own JSON error (a missing save's 404) is kept.
  s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (res.body.empty()) res.set_content(json{{"error", "no such resource: " + req.path}}.dump(), "application/json");
  });
}

}  // namespace deck
