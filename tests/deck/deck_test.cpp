// The flight deck's server over a real launch: the stream keeps every event in
// order at 1000x, commands act on the world between frames, bad requests are
// refused with a 4xx and change nothing, saves load back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "flight_deck.h"
#include "server.h"
#include "sse.h"
#include "support/run_talvor.h"
#include "support/sim_world.h"

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxKeysTextForTest = 65;  // one more than a key chord may be

// A deck flying a shipped scenario, served on a free loopback port.
class Deck : public ::testing::Test, public testworld::SimWorld {
 protected:
  Deck() : SimWorld("talvor_deck") {}
  ~Deck() override { stop(); }

  void start(const std::string& scenario, double speed, double dt = 0.02) {
    deck::DeckOptions o;
    o.scenario = std::string(TALVOR_SOURCE_DIR) + "/scenarios/" + scenario;
    o.speed = speed;
    o.sim.dt = dt;
    o.sim.outDir = (dir / "run").string();
    o.sim.configDirs = {std::string(TALVOR_SOURCE_DIR) + "/config"};
    o.sim.moduleDirs = {TALVOR_MODULE_DIR};
    o.sim.calendarTime = calm::kClock;
    flight = std::make_unique<deck::FlightDeck>(o, out);
    host::InputError err;
    ASSERT_TRUE(flight->load(&err)) << err.what();
    server = std::make_unique<deck::DeckServer>(*flight, out, "");
    port = server->bind("127.0.0.1", 0, true);
    ASSERT_GT(port, 0);
    http = std::thread([this] { server->serve(); });
    sim = std::thread([this] { flight->run(stopFlag); });
    client = ownPage();
  }

  // A client that sends what the deck's own page sends: its origin and token.
  std::unique_ptr<httplib::Client> ownPage() {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_read_timeout(20, 0);
    c->set_default_headers({{"Origin", origin()}, {"X-Deck-Token", server->token()}});
    return c;
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

  void stop() {
    if (!flight) return;
    stopFlag = true;
    if (sim.joinable()) sim.join();
    server->stop();
    if (http.joinable()) http.join();
    flight.reset();
  }

  std::pair<int, json> post(const std::string& path, const std::string& body, const httplib::Headers& headers = {},
                            const char* type = "application/json") {
    auto r = client->Post(path.c_str(), headers, body, type);
    if (!r) return {0, json()};
    return {r->status, json::parse(r->body, nullptr, false)};
  }

  // The numbered messages so far, read straight from the outbox (the state
  // that follows them is kept in `state`).
  std::vector<sse::Frame> ordered() {
    std::vector<sse::Frame> out;
    for (auto& f : sse::parse(out_.take(cursor, 0ms, SIZE_MAX)))
      if (f.id) out.push_back(f);
      else state = json::parse(f.data);
    return out;
  }

  // Host events of one kind among frames, as their texts.
  static std::vector<std::string> texts(const std::vector<sse::Frame>& frames, const std::string& kind) {
    std::vector<std::string> t;
    for (const auto& f : frames)
      if (f.event == "event") {
        json e = json::parse(f.data);
        if (e["kind"] == kind) t.push_back(e["who"].get<std::string>() + "|" + e["text"].get<std::string>());
      }
    return t;
  }

  deck::Outbox out;
  deck::Outbox& out_ = out;
  json state;
  deck::Outbox::Cursor cursor;
  std::unique_ptr<deck::FlightDeck> flight;
  std::unique_ptr<deck::DeckServer> server;
  std::unique_ptr<httplib::Client> client;
  std::thread http, sim;
  std::atomic<bool> stopFlag{false};
  int port = 0;
};

TEST_F(Deck, StreamKeepsEveryEventInOrderAt1000x) {
  start("default.scn", 1000);
  // A page reading the stream over HTTP while the launch runs from T-120 s to
  // past lift-off and the first seconds of the climb.
  std::string text;
  double lastSample = -1;
  auto res = client->Get("/api/stream", [&](const char* data, size_t n) {
    text.append(data, n);
    size_t cut = text.rfind("\n\n");
    if (cut == std::string::npos) return true;
    for (const auto& f : sse::parse(text.substr(0, cut + 2)))
      if (f.event == "sample") lastSample = json::parse(f.data)["t"].get<double>();
    return lastSample < 200;
  });
  stop();
  auto frames = sse::parse(text.substr(0, text.rfind("\n\n") + 2));

  uint64_t next = 1;
  double sampleT = -1;
  std::vector<std::string> logs;
  for (const auto& f : frames) {
    if (f.event == "state") continue;
    ASSERT_EQ(f.id, next++) << "a numbered message went missing or came twice";
    json j = json::parse(f.data);
    if (f.event == "sample") {
      if (sampleT >= 0) {
        EXPECT_NEAR(j["t"].get<double>() - sampleT, 1.0, 0.011);
      }
      sampleT = j["t"];
    }
    if (f.event == "event" && j["kind"] == "log") logs.push_back(j["text"]);
  }
  EXPECT_GE(sampleT, 200);
  // The host log holds the same lines in the same order.
  std::ifstream log(dir / "run" / "host.log");
  std::vector<std::string> written;
  for (std::string line; std::getline(log, line);) written.push_back(line);
  ASSERT_GE(written.size(), logs.size());
  ASSERT_GT(logs.size(), 10u);
  for (size_t i = 0; i < logs.size(); ++i) ASSERT_EQ(logs[i], written[i]) << "log line " << i + 1;
  auto created = texts(frames, "created");
  EXPECT_FALSE(created.empty());
}

TEST_F(Deck, BadRequestsGetTheirErrorAndChangeNothing) {
  start("talvor_L_crew.scn", 0);  // paused: only commands can change anything
  ordered();
  const double t0 = flight->simTime();
  const struct {
    const char* path;
    const char* body;
    int status;
  } cases[] = {
      {"/api/key", R"({"keys":"NOSUCHKEY"})", 400},
      {"/api/key", R"({"keys":"LSHIFT+"})", 400},
      {"/api/key", R"({"keys":7})", 400},
      {"/api/key", R"({"keys":"P")", 400},
      {"/api/key", "[]", 400},
      {"/api/input", R"({"text":"250"})", 409},
      {"/api/input/cancel", "", 409},
      {"/api/focus", R"({"vessel":"Nobody"})", 404},
      {"/api/speed", R"({"speed":"warp"})", 400},
      {"/api/speed", R"({"speed":-5})", 400},
      {"/api/window/close", R"({"handle":12345})", 404},
      {"/api/load", R"({"file":"../../etc/passwd"})", 404},
      {"/api/load", R"({"file":"deck-404.scn"})", 404},
      {"/api/nothing", "{}", 404},
  };
  for (const auto& c : cases) {
    auto [status, body] = post(c.path, c.body);
    EXPECT_EQ(status, c.status) << c.path << " " << c.body;
    EXPECT_TRUE(body.is_object() && body.contains("error")) << c.path << " " << c.body;
  }
  EXPECT_TRUE(ordered().empty()) << "a refused request changed the world";
  EXPECT_EQ(flight->simTime(), t0);
  auto r = client->Get("/api/saves/..%2Fhost.log");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
}

TEST_F(Deck, CommandsReachTheWorldAndASaveLoadsBack) {
  start("talvor_L_crew.scn", 0);
  auto initial = ordered();
  auto created = texts(initial, "created");
  ASSERT_GE(created.size(), 3u);  // the launcher, its pad and the crew tower at least

  // The three target boxes through [A]: answered, answered, cancelled.
  for (const char* answer : {"300", "200", ""}) {
    ASSERT_EQ(post("/api/key", R"({"keys":"A"})").first, 200);
    ASSERT_EQ(post(*answer ? "/api/input" : "/api/input/cancel",
                   *answer ? json{{"text", answer}}.dump() : "").first, 200);
  }
  auto inputs = texts(ordered(), "input");
  ASSERT_EQ(inputs.size(), 6u);
  EXPECT_EQ(inputs[0], "|open: Please input APA in [km]");
  EXPECT_EQ(inputs[1], "|Please input APA in [km]: \"300\"");
  EXPECT_NE(inputs[5].find(": cancelled"), std::string::npos);

  // A page answering the box it showed: the answer goes to that box only.
  ordered();
  state = json();  // a state from after the key, not one still showing an earlier box
  ASSERT_EQ(post("/api/key", R"({"keys":"A"})").first, 200);
  for (int i = 0; i < 1000 && (state.is_null() || state["boxes"].empty()); ++i) {
    std::this_thread::sleep_for(10ms);
    ordered();
  }
  ASSERT_EQ(state["boxes"].size(), 1u);
  const uintptr_t box = state["boxes"][0]["id"];
  EXPECT_EQ(post("/api/input", json{{"text", "350"}, {"box", box + 1}}.dump()).first, 409);
  EXPECT_EQ(post("/api/input", json{{"text", "350"}, {"box", box}}.dump()).first, 200);
  EXPECT_EQ(post("/api/input", json{{"text", "350"}, {"box", box}}.dump()).first, 409);
  EXPECT_EQ(texts(ordered(), "input"), std::vector<std::string>{"|Please input APA in [km]: \"350\""});

  // Focus to the pad and back.
  std::string pad;
  for (const auto& c : created)
    if (c.find("|TALVOR\\Pad") != std::string::npos || c.find("Pad") != std::string::npos) pad = c.substr(0, c.find('|'));
  ASSERT_FALSE(pad.empty());
  EXPECT_EQ(post("/api/focus", json{{"vessel", pad}}.dump()).first, 200);
  EXPECT_EQ(post("/api/focus", R"({"vessel":"Talvor-L"})").first, 200);
  auto focus = texts(ordered(), "focus");
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0], pad + "|");

  // Saved, then flown on from the save: the targets typed come back.
  auto [status, saved] = post("/api/save", "");
  ASSERT_EQ(status, 200);
  const std::string file = saved["file"];
  const std::string text = testworld::readFile(dir / "run" / file);
  EXPECT_NE(text.find("TGT_APOGEE 350000"), std::string::npos) << text;
  auto list = client->Get("/api/saves");
  ASSERT_TRUE(list);
  EXPECT_EQ(json::parse(list->body)["files"], json::array({file}));
  auto download = client->Get(("/api/saves/" + file).c_str());
  ASSERT_TRUE(download);
  EXPECT_EQ(download->body, text);

  ASSERT_EQ(post("/api/load", json{{"file", file}}.dump()).first, 200);
  auto after = ordered();
  bool reset = false;
  for (const auto& f : after) reset = reset || f.event == "reset";
  EXPECT_TRUE(reset);
  EXPECT_EQ(texts(after, "created").size(), created.size());

  // A save that does not load is refused with its file and line, and the
  // flight goes on as it was.
  std::ofstream(dir / "run" / "deck-900.scn") << "BEGIN_SHIPS\nX:NoSuchClass\nEND\nEND_SHIPS\n";
  auto [bad, why] = post("/api/load", R"({"file":"deck-900.scn"})");
  EXPECT_EQ(bad, 422);
  EXPECT_NE(why["error"].get<std::string>().find("deck-900.scn"), std::string::npos) << why.dump();
  EXPECT_EQ(post("/api/focus", R"({"vessel":"Talvor-L"})").first, 200);

  // Time: a speed, then a step of the world.
  EXPECT_EQ(post("/api/speed", R"({"speed":"max"})").first, 200);
  const double t0 = flight->simTime();
  for (int i = 0; i < 1000 && flight->simTime() < t0 + 1; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GE(flight->simTime(), t0 + 1);
}

// Only the deck's own page can drive it: a request from another site (its
// Origin), to another name (a foreign Host: a name rebound to this machine),
// with a body a plain form can send (text/plain), or without the run's token
// is refused before it is read, and changes nothing.
TEST_F(Deck, RequestsFromElsewhereAreRefusedAndChangeNothing) {
  start("default.scn", 0);
  ordered();
  const std::string host = "127.0.0.1:" + std::to_string(port), token = server->token();
  const struct {
    const char* what;
    std::string origin, host, type, token;
  } cases[] = {
      {"a foreign Origin", "http://evil.example", host, "application/json", token},
      {"no Origin", "", host, "application/json", token},
      {"a foreign Host", "http://evil.example:" + std::to_string(port), "evil.example:" + std::to_string(port),
       "application/json", token},
      {"a text/plain body", origin(), host, "text/plain", token},
      {"no token", origin(), host, "application/json", ""},
      {"a wrong token", origin(), host, "application/json", token.substr(1) + "0"},
  };
  const std::pair<const char*, const char*> commands[] = {
      {"/api/key", R"({"keys":"P"})"}, {"/api/speed", R"({"speed":10})"}, {"/api/save", "{}"}};
  for (const auto& c : cases)
    for (const auto& [path, body] : commands) {
      httplib::Client bare("127.0.0.1", port);
      httplib::Headers h{{"Host", c.host}};
      if (!c.origin.empty()) h.emplace("Origin", c.origin);
      if (!c.token.empty()) h.emplace("X-Deck-Token", c.token);
      auto r = bare.Post(path, h, body, c.type.c_str());
      ASSERT_TRUE(r) << c.what << " " << path;
      EXPECT_EQ(r->status, 403) << c.what << " " << path;
      EXPECT_NE(json::parse(r->body, nullptr, false).value("error", ""), "") << c.what << " " << path;
    }
  // Nor can a foreign name or a page without the token read the stream or the saves.
  for (const char* path : {"/api/stream", "/api/saves"}) {
    httplib::Client bare("127.0.0.1", port);
    auto r = bare.Get(path, httplib::Headers{{"Host", "evil.example:" + std::to_string(port)}, {"X-Deck-Token", token}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << path;
    r = bare.Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << path;
  }
  EXPECT_TRUE(ordered().empty()) << "a refused request changed the world";
  EXPECT_EQ(state["speed"], 0);
  EXPECT_FALSE(fs::exists(dir / "run" / "deck-001.scn"));

  // The deck's own page is obeyed, and no other site may frame it.
  auto r = client->Post("/api/speed", R"({"speed":10})", "application/json; charset=utf-8");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_NE(r->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
}

// Under AddressSanitizer freed memory waits in its quarantine, so the resident
// size only grows and says nothing of what is kept; and every step is slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr auto kPrompt = kSanitized ? 5s : 1s;

// The resident memory of this process, in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A request written straight to the socket (its head, then bodyBytes of
// body), and the one response that came back within `wait`.
std::string rawExchange(int port, const std::string& head, size_t bodyBytes, std::chrono::milliseconds wait) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return "";
  timeval tv{0, static_cast<suseconds_t>(std::chrono::microseconds(wait).count() % 1000000)};
  tv.tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  const std::string chunk(64 * 1024, 'x');
  for (size_t sent = 0; sent < bodyBytes; sent += chunk.size())
    if (send(fd, chunk.data(), std::min(chunk.size(), bodyBytes - sent), MSG_NOSIGNAL) <= 0) break;
  std::string got;
  char buf[4096];
  auto complete = [&] {
    const size_t end = got.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t at = got.find("Content-Length: ");
    return at != std::string::npos && got.size() >= end + 4 + std::stoul(got.substr(at + 16));
  };
  for (ssize_t n; !complete() && (n = recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fd);
  return got;
}

// What a client sends is bounded: a body over the limit is refused at once
// without being read, and so are bodies of no declared length; key names,
// answers and speeds have their limits, each named in its error.
TEST_F(Deck, WhatAClientSendsIsBounded) {
  start("talvor_L_crew.scn", 0);
  ordered();
  const std::string head = "POST /api/key HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nOrigin: " + origin() +
                           "\r\nX-Deck-Token: " + server->token() + "\r\nContent-Type: application/json\r\n";
  const size_t before = residentBytes();
  auto t0 = std::chrono::steady_clock::now();
  std::string reply = rawExchange(port, head + "Content-Length: 536870912\r\n\r\n", 1 << 20, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt);
  EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
  EXPECT_NE(reply.find("at most 16384 bytes"), std::string::npos) << reply.substr(0, 400);
  reply = rawExchange(port, head + "Content-Length: 536870912\r\n\r\n", 64 << 20, 5s);
  EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
  EXPECT_LT(residentBytes(), before + (8 << 20)) << "the refused body was kept";
  reply = rawExchange(port, head + "Transfer-Encoding: chunked\r\n\r\n", 0, 5s);
  EXPECT_EQ(reply.rfind("HTTP/1.1 411", 0), 0u) << reply.substr(0, 200);
  t0 = std::chrono::steady_clock::now();
  reply = rawExchange(port, head + "\r\n", 0, 5s);
  EXPECT_EQ(reply.rfind("HTTP/1.1 411", 0), 0u) << reply.substr(0, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt) << "a bodiless POST was waited on";

  ASSERT_EQ(post("/api/key", R"({"keys":"A"})").first, 200);  // the apogee box: 20 characters
  const struct {
    const char* path;
    std::string body;
    int status;
    const char* says;
  } cases[] = {
      {"/api/key", json{{"keys", std::string(kMaxKeysTextForTest, 'A')}}.dump(), 400, "at most"},
      {"/api/input", json{{"text", std::string(21, '9')}}.dump(), 400, "at most 20"},
      {"/api/input", json{{"text", std::string(8 << 10, '9')}}.dump(), 400, "at most 20"},
      {"/api/speed", R"({"speed":1e-300})", 400, "from 0.1 to 100000"},
      {"/api/speed", R"({"speed":1e9})", 400, "from 0.1 to 100000"},
      {"/api/key", "{\"keys\":\"" + std::string(20000, 'A') + "\"}", 413, "at most 16384 bytes"},
  };
  for (const auto& c : cases) {
    auto [status, body] = post(c.path, c.body);
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_NE(body.value("error", "").find(c.says), std::string::npos) << c.path << ": " << body.dump().substr(0, 200);
  }
  EXPECT_EQ(post("/api/input", R"({"text":"300"})").first, 200) << "the box was still open";
}

// A page holds its stream open for as long as it is open: fifty of them leave
// the commands answered at once.
TEST_F(Deck, FiftyOpenStreamsLeaveCommandsAnswered) {
  start("default.scn", 0);
  std::atomic<bool> done{false};
  std::atomic<int> reading{0};
  std::vector<std::thread> pages;
  for (int i = 0; i < 50; ++i)
    pages.emplace_back([&] {
      auto page = ownPage();
      bool counted = false;
      page->Get("/api/stream", [&](const char*, size_t) {
        if (!counted) counted = true, ++reading;
        return !done;
      });
    });
  for (int i = 0; i < 500 && reading < 50; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(reading, 50);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(post("/api/speed", R"({"speed":10})").first, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt);
  auto page = ownPage()->Get("/api/saves");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt);
  done = true;
  for (auto& t : pages) t.join();
}

// A day of flight as fast as it can (a long step, so it takes seconds): the
// replay kept for later pages and the server's memory stay within bounds, and
// a page opened then has the present state within a second.
TEST_F(Deck, ADayAtMaxStaysBoundedAndANewPageIsAtOnceInThePresent) {
  start("rocket.scn", -1, 1.0);
  auto waitFor = [this](double t) {
    for (int i = 0; i < 6000 && flight->simTime() < t; ++i) std::this_thread::sleep_for(10ms);
  };
  waitFor(3600);
  const size_t early = residentBytes(), keptEarly = out.keptBytes();
  waitFor(86400);
  ASSERT_EQ(flight->setSpeed(0).status, 200);
  std::this_thread::sleep_for(200ms);  // the paused state published
  ASSERT_GE(flight->simTime(), 86400);
  EXPECT_LE(out.keptMessages(), 2400u + 200u);
  EXPECT_LT(out.keptBytes(), 4u << 20);
  EXPECT_LT(out.keptBytes(), keptEarly * 4) << "the replay grows with the run";
  if (!kSanitized) {
    EXPECT_LT(residentBytes(), early + (16 << 20)) << "memory grows with the run";
  }

  const auto t0 = std::chrono::steady_clock::now();
  std::string text;
  json first;
  ownPage()->Get("/api/stream", [&](const char* data, size_t n) {
    text.append(data, n);
    for (const auto& f : sse::parse(text.substr(0, text.rfind("\n\n") + 2)))
      if (f.event == "state") first = json::parse(f.data);
    return first.is_null();
  });
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kPrompt);
  ASSERT_FALSE(first.is_null());
  EXPECT_EQ(first["t"].get<double>(), flight->simTime());
}

// The deck and `talvor fly` are one simulation: keys pressed in the deck while
// it is paused act at that simulated time, as a script's keys do, so the same
// keys at the same times leave the same world behind. The deck runs as fast
// as it can and is paused wherever it happens to be; the script is written
// from the times it stopped at, so wall-clock timing moves the times, never
// the comparison.
TEST_F(Deck, SameKeysAtTheSameTimesGiveTheSameFlightAsFly) {
  start("default.scn", 0);
  // Runs as fast as it can until past `t`, then pauses; the time it stopped at.
  auto runPast = [this](double t) {
    EXPECT_EQ(flight->setSpeed(-1).status, 200);
    for (int i = 0; i < 6000 && flight->simTime() < t; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(flight->setSpeed(0).status, 200);
    return flight->simTime();
  };
  std::ostringstream script;
  script.precision(17);
  // Targets typed before the first frame: a 300 x 220 km orbit.
  for (const char* answer : {"300", "220"}) {
    ASSERT_EQ(flight->pressKeys({OAPI_KEY_A}).status, 200);
    ASSERT_EQ(flight->answerInputBox(answer).status, 200);
    script << "0 key A\n0 input " << answer << "\n";
  }
  // A window opened wherever the countdown or the climb has got to.
  const double opened = runPast(60);
  ASSERT_EQ(flight->pressKeys({OAPI_KEY_W}).status, 200);
  script << opened << " key W\n";
  const double end = runPast(opened + 200);  // past lift-off, high in the climb
  const deck::Reply saved = flight->save();
  ASSERT_EQ(saved.status, 200) << saved.body;
  const std::string deckSave = testworld::readFile(dir / "run" / json::parse(saved.body)["file"].get<std::string>());
  ASSERT_NE(deckSave.find("TGT_APOGEE 300000"), std::string::npos) << deckSave;

  std::ostringstream forTime;
  forTime.precision(17);
  forTime << end;
  const std::string flySave = (dir / "fly.scn").string();
  const testworld::Ran r = testworld::talvor("fly '" + std::string(TALVOR_SOURCE_DIR) + "/scenarios/default.scn' --quiet --clock " +
                                             std::to_string(calm::kClock) + " --script '" +
                                             write("keys.txt", script.str()) + "' --for " + forTime.str() + " --out '" +
                                             (dir / "fly").string() + "' --save '" + flySave + "'");
  ASSERT_EQ(r.code, 0) << r.out << "\n" << script.str();
  EXPECT_EQ(testworld::readFile(flySave), deckSave) << script.str() << "deck stopped at " << forTime.str();
}

}  // namespace
