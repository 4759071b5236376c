#include "server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "flight_limits.h"
#include "script.h"

using nlohmann::json;

namespace deck {

namespace {

constexpr auto kStreamWait = std::chrono::milliseconds(250);
constexpr auto kGather = std::chrono::milliseconds(20);
constexpr int kQuietFramesBeforePing = 40;  // 10 s of nothing: a comment keeps proxies and dead peers honest
constexpr size_t kMaxKeysText = 64;         // "LSHIFT+LCONTROL+NUMPAD0" and the like
constexpr size_t kIdleThreads = 8;          // connection threads kept waiting for work
constexpr size_t kMaxThreads = 512;         // beyond this, connections wait for a free thread
constexpr auto kThreadIdle = std::chrono::seconds(30);

// A connection's thread, for as many connections as are open: an event
// stream holds its connection for as long as its page is open, so a fixed
// pool would be used up by a few tabs and every command would wait. Threads
// beyond the first few end after a while without work.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::lock_guard<std::mutex> lock(m_);
    jobs_.push_back(std::move(fn));
    if (idle_ < jobs_.size() && live_ < kMaxThreads) {
      ++live_;
      std::thread([this] { work(); }).detach();
    } else {
      cv_.notify_one();
    }
  }

  void shutdown() override {
    std::unique_lock<std::mutex> lock(m_);
    stop_ = true;
    cv_.notify_all();
    gone_.wait(lock, [&] { return live_ == 0; });
  }

 private:
  void work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      ++idle_;
      const bool woken = cv_.wait_for(lock, kThreadIdle, [&] { return stop_ || !jobs_.empty(); });
      --idle_;
      if (!jobs_.empty()) {
        auto fn = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        fn();
        lock.lock();
        continue;
      }
      if (stop_ || (!woken && live_ > kIdleThreads)) break;
    }
    --live_;
    gone_.notify_all();  // under the lock: the pool outlives this thread's last touch
  }

  std::mutex m_;
  std::condition_variable cv_, gone_;
  std::deque<std::function<void()>> jobs_;
  size_t live_ = 0, idle_ = 0;
  bool stop_ = false;
};

// A message quoting what a client sent, cut to a length worth reading.
std::string clip(const std::string& s, size_t n = 160) { return s.size() <= n ? s : s.substr(0, n) + "..."; }

std::string randomToken() {
  std::random_device rd;
  std::string t;
  char buf[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
    t += buf;
  }
  return t;
}

bool isLoopback(const std::string& address) {
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return address == "localhost";
}

bool isWildcard(const std::string& address) { return address == "0.0.0.0" || address == "::" || address.empty(); }

std::string hostPort(const std::string& address, int port) {
  const std::string h = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  return h + ":" + std::to_string(port);
}

// The media type of a Content-Type header, lower case, without its parameters.
std::string mediaType(const std::string& header) {
  std::string t = header.substr(0, header.find(';'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

void send(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body, "application/json");
}

// The request's JSON object, or a 400 reply naming what is wrong.
bool body(const httplib::Request& req, httplib::Response& res, json* out) {
  try {
    *out = json::parse(req.body.empty() ? std::string("{}") : req.body);
  } catch (const json::parse_error& e) {
    send(res, Reply::error(400, "malformed JSON: " + clip(e.what())));
    return false;
  }
  if (!out->is_object()) {
    send(res, Reply::error(400, "the request must be a JSON object"));
    return false;
  }
  return true;
}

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
  std::optional<double> x;
  if (v.is_string()) {
    x = talvor::limits::parseSpeed(v.get<std::string>());
  } else if (v.is_number()) {
    x = talvor::limits::speedOf(v.get<double>());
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

DeckServer::DeckServer(FlightDeck& deck, Outbox& out, const std::string& webDir)
    : deck_(deck), out_(out), webDir_(webDir), svr_(std::make_unique<httplib::Server>()), token_(randomToken()) {
  svr_->new_task_queue = [] { return new ConnectionThreads; };
  svr_->set_socket_options(socketOptions);
  svr_->set_payload_max_length(kMaxBody);
  // One request per connection: the unread body of a refused request is never
  // read as the next one (an endless line to buffer), and no idle connection
  // holds a thread.
  svr_->set_keep_alive_max_count(1);
  if (!webDir.empty()) svr_->set_mount_point("/", webDir);
  routes();
}

DeckServer::~DeckServer() { stop(); }

int DeckServer::bind(const std::string& address, int port, bool anyIfTaken) {
  int bound = -1;
  if (port > 0 && svr_->bind_to_port(address, port)) bound = port;
  else if (port <= 0 || anyIfTaken) bound = svr_->bind_to_any_port(address);
  if (bound < 0) return -1;
  address_ = address;
  port_ = bound;
  loopback_ = isLoopback(address);
  anyHost_ = isWildcard(address);
  hosts_ = {hostPort("127.0.0.1", bound), hostPort("localhost", bound), hostPort("::1", bound)};
  if (!anyHost_) hosts_.insert(hostPort(address, bound));
  return bound;
}

std::string DeckServer::url() const {
  if (loopback_) return "http://" + hostPort(address_, port_) + "/";
  std::string name = address_;
  char buf[256] = {};
  if (anyHost_ && gethostname(buf, sizeof buf - 1) == 0) name = buf;
  return "http://" + hostPort(name, port_) + "/?token=" + token_;
}

// The checks every request passes before anything reads its body: refused
// ones are answered at once and their connection closed, so a body nobody
// reads is never taken for the next request.
bool DeckServer::admit(const httplib::Request& req, httplib::Response& res) {
  auto refuse = [&](int status, const std::string& why) {
    send(res, Reply::error(status, why));
    res.set_header("Connection", "close");
    return false;
  };
  const std::string host = req.get_header_value("Host");
  if (!anyHost_ && !hosts_.count(host))
    return refuse(403, "the Host \"" + clip(host, 80) + "\" is not this deck's address (" + hostPort(address_, port_) + ")");
  const bool api = req.path.rfind("/api/", 0) == 0;
  const bool page = req.path == "/" || req.path == "/index.html";
  if (api || (page && !loopback_)) {
    std::string token = req.get_header_value("X-Deck-Token");
    if (token.empty()) token = req.get_param_value("token");
    if (token != token_)
      return refuse(403, token.empty() ? "the deck's token is missing: open the address talvor deck printed"
                                       : "the deck's token is wrong: open the address talvor deck printed");
  }
  if (req.method == "GET" || req.method == "HEAD") return true;
  if (req.method != "POST") return refuse(405, "method " + clip(req.method, 16) + " is not served here");
  const std::string origin = req.get_header_value("Origin");
  if (origin != "http://" + host)
    return refuse(403, origin.empty() ? "a command needs the Origin of the deck's page"
                                      : "commands come only from the deck's own page, not from " + clip(origin, 80));
  const std::string type = mediaType(req.get_header_value("Content-Type"));
  if (type != "application/json")
    return refuse(403, "a command's body must be application/json, not \"" + clip(type, 40) + "\"");
  if (req.has_header("Transfer-Encoding") || !req.has_header("Content-Length"))
    return refuse(411, "a command's body needs a Content-Length");
  const std::string length = req.get_header_value("Content-Length");
  if (length.empty() || length.size() > 12 || length.find_first_not_of("0123456789") != std::string::npos ||
      std::stoull(length) > kMaxBody)
    return refuse(413, "a command's body is at most " + std::to_string(kMaxBody) + " bytes, this one " +
                           clip(length, 20));
  return true;
}

// The page with the run's token in it, for its commands and stream.
void DeckServer::servePage(const httplib::Request&, httplib::Response& res) {
  std::ifstream in(webDir_ + "/index.html", std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string mark = "<meta name=\"deck-token\" content=\"\">";
  const size_t at = page.find(mark);
  if (!in || at == std::string::npos) return send(res, Reply::error(500, "the deck's page is missing or damaged"));
  page.replace(at, mark.size(), "<meta name=\"deck-token\" content=\"" + token_ + "\">");
  res.set_header("Cache-Control", "no-store");
  res.set_content(page, "text/html; charset=utf-8");
}

void DeckServer::serve() { svr_->listen_after_bind(); }

void DeckServer::stop() {
  out_.close();  // lets every stream end, so the server's threads can be joined
  if (svr_->is_running()) svr_->stop();
}

void DeckServer::routes() {
  httplib::Server& s = *svr_;

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // No other site may frame the page, and it runs only its own scripts. The
    // inline styles are those uPlot and the 3D view's labels set.
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
                   "connect-src 'self'; worker-src 'self' blob:; object-src 'none'; base-uri 'none'; "
                   "form-action 'self'; frame-ancestors 'none'");
    if (!admit(req, res)) return httplib::Server::HandlerResponse::Handled;
    if (req.method == "GET" && (req.path == "/" || req.path == "/index.html")) {
      servePage(req, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Get("/api/stream", [this](const httplib::Request& req, httplib::Response& res) {
    // Each page holds a thread while it streams: their number is bounded.
    if (++streams_ > kMaxStreams) {
      --streams_;
      return send(res, Reply::error(503, "too many pages are open (" + std::to_string(kMaxStreams) + "): close one"));
    }
    auto held = std::shared_ptr<void>(nullptr, [this](void*) { --streams_; });
    auto cursor = std::make_shared<Outbox::Cursor>();
    cursor->next = parseLastEventId(req.get_header_value("Last-Event-ID")) + 1;
    auto quiet = std::make_shared<int>(0);
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("text/event-stream", [this, cursor, quiet, held](size_t, httplib::DataSink& sink) {
      std::string chunk = out_.take(*cursor, kStreamWait);
      if (out_.closed()) {
        sink.done();
        return true;
      }
      if (chunk.empty() && ++*quiet >= kQuietFramesBeforePing) chunk = ": ping\n\n";
      if (!chunk.empty()) {
        *quiet = 0;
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
    if (!body(req, res, &j) || !stringField(j, "keys", res, &text)) return;
    if (text.size() > kMaxKeysText)
      return send(res, Reply::error(400, "\"keys\" names at most a few keys held together (" +
                                             std::to_string(kMaxKeysText) + " characters)"));
    std::vector<DWORD> keys;
    if (!parseKeys(text, &keys, &bad)) return send(res, Reply::error(400, "unknown key \"" + clip(bad, 24) + "\""));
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
      return send(res, Reply::error(400, "\"speed\" must be \"paused\", \"max\" or a number of times real time " +
                                             talvor::limits::kSpeed.text()));
    send(res, deck_.setSpeed(speed));
  });

  s.Post("/api/save", [this](const httplib::Request&, httplib::Response& res) { send(res, deck_.save()); });

  s.Get("/api/saves", [this](const httplib::Request&, httplib::Response& res) { send(res, deck_.listSaved()); });

  s.Get(R"(/api/saves/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const std::string path = deck_.savedPath(name);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (path.empty() || !in)
      return send(res, Reply::error(404, "no saved scenario \"" + name + "\" in the run folder"));
    res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    res.set_content(text, "text/plain");
  });

  s.Post("/api/load", [this](const httplib::Request& req, httplib::Response& res) {
    json j;
    std::string name;
    if (!body(req, res, &j) || !stringField(j, "file", res, &name)) return;
    send(res, deck_.loadSaved(name));
  });

  s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string why;
    switch (res.status) {
      case 404: why = "no such resource: " + clip(req.path, 80); break;
      case 413: why = "a command's body is at most " + std::to_string(kMaxBody) + " bytes"; break;
      case 400: why = "the request could not be read (its headers or body are malformed)"; break;
      default: why = "the request failed with status " + std::to_string(res.status);
    }
    send(res, Reply::error(res.status, why));
  });
}

}  // namespace deck
