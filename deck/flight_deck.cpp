#include "flight_deck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;
using Wall = std::chrono::steady_clock;

namespace deck {

namespace {

constexpr auto kCommandWait = std::chrono::seconds(10);  // a command not applied by then is refused

// Names of the scenarios the deck saves: "deck-001.scn" ...
bool isSaveName(const std::string& name) {
  if (name.size() < 5 || name.size() > 64 || name.substr(name.size() - 4) != ".scn" || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

double seconds(Wall::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

Reply Reply::error(int status, const std::string& message) {
  return Reply{status, json{{"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace)};
}

FlightDeck::FlightDeck(DeckOptions o, Outbox& out) : opt_(std::move(o)), out_(out) {
  clock_.speed = opt_.speed;
  opt_.sim.keepEvents = false;  // they go to the pages; a run of any length must not pile them up
}

FlightDeck::~FlightDeck() {
  endCommands();
  if (log_) log_->flushAll();
  sim_.reset();  // modules unloaded while the outbox still listens
}

// No more commands: those still waiting are answered that the flight is over.
void FlightDeck::endCommands() {
  std::lock_guard<std::mutex> lock(m_);
  running_ = false;
  for (Command& c : commands_) c.done.set_value(Reply::error(503, "the flight has ended"));
  commands_.clear();
}

// Events reach the pages as `talvor fly` prints them: a run of repeats as its
// first and a closing count, a window field that keeps changing at most every
// ten simulated seconds. That keeps the log readable and the replay small.
void FlightDeck::listen() {
  log_ = std::make_unique<talvor::EventLog>(
      sim_->dt(), [this](double simt, host::Event::Kind kind, const std::string& who, const std::string& text) {
        out_.post("event", eventJson(host::Event{kind, simt, who, text}));
      });
  sim_->setEventListener([this](const host::Event& e) { log_->print(e); });
  sim_->listen([this](const host::WorldChange& c) {
    const fs::path file(c.file);
    if (c.kind == host::WorldChange::FileWritten && file.filename() == "launchreport.txt" &&
        file.parent_path().has_filename() && !file.parent_path().has_parent_path())
      reportsWritten_.insert(c.file);
  });
}

bool FlightDeck::openWorld(const std::string& scenario, host::InputError* err) {
  sim_.reset();
  reportsWritten_.clear();
  met_ = MissionClock();
  scene_.clear();
  sim_ = std::make_unique<host::Simulation>(opt_.sim);
  listen();
  if (!sim_->loadScenario(scenario, err)) return false;
  if (opt_.dispersion && !sim_->disperse(*opt_.dispersion, &err->message)) {
    err->file = scenario;
    return false;
  }
  watch_.follow(*sim_);
  watch_.update(sim_->simTime());
  simTime_ = sim_->simTime();
  nextSample_ = sim_->simTime();
  reanchor_ = true;
  sampleIfDue();
  return true;
}

bool FlightDeck::load(host::InputError* err) {
  {
    std::lock_guard<std::mutex> lock(m_);
    running_ = true;
  }
  out_.post("reset", json{{"scenario", opt_.scenario}}.dump());
  // Reports already in the run folder are not this flight's.
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(runDir(), ec))
    if (fs::is_regular_file(dir.path() / "launchreport.txt", ec))
      reportSizes_[(dir.path() / "launchreport.txt").string()] = fs::file_size(dir.path() / "launchreport.txt", ec);
  if (!openWorld(opt_.scenario, err)) return false;
  publishState();
  return true;
}

void FlightDeck::stepOnce() {
  sim_->step();
  log_->endFrame(sim_->simTime());
  watch_.update(sim_->simTime());
  simTime_ = sim_->simTime();
  sampleIfDue();
}

void FlightDeck::sampleIfDue() {
  if (sim_->simTime() < nextSample_ - 1e-9) return;
  // One series per vessel, as the page plots them.
  VESSEL* focus = oapiGetFocusInterface();
  out_.post("sample", sampleJson(*sim_, watch_, met_), Outbox::Keep::Thinned, focus ? focus->GetName() : "");
  nextSample_ += opt_.sampleEvery;
}

void FlightDeck::publishState() {
  watchReports();
  scene_.publishLooks(*sim_, out_);
  out_.setState(withScene(stateJson(*sim_, watch_, clock_, met_), scene_.frameJson(*sim_)));
}

// Launch reports the modules append in the run folder (<class>/launchreport.txt):
// what was added since the last look goes to the pages.
void FlightDeck::watchReports() {
  std::error_code ec;
  for (const std::string& name : reportsWritten_) {
    const fs::path report = fs::path(runDir()) / name;
    const uintmax_t size = fs::file_size(report, ec);
    uintmax_t& seen = reportSizes_[report.string()];
    if (ec || size <= seen) continue;
    std::ifstream in(report, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(seen));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seen += text.size();
    out_.post("report", json{{"file", name}, {"t", sim_->simTime()}, {"text", text}}
                            .dump(-1, ' ', false, json::error_handler_t::replace));
  }
  reportsWritten_.clear();
}

Reply FlightDeck::submit(std::function<Reply()> fn) {
  std::future<Reply> f;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!running_) return Reply::error(503, "the flight has ended");
    commands_.push_back(Command{std::move(fn), {}});
    f = commands_.back().done.get_future();
    pending_ = true;
  }
  wake_.notify_all();
  if (f.wait_for(kCommandWait) != std::future_status::ready) return Reply::error(503, "the simulation did not answer");
  return f.get();
}

void FlightDeck::applyCommands() {
  std::deque<Command> todo;
  {
    std::lock_guard<std::mutex> lock(m_);
    todo.swap(commands_);
    pending_ = false;
  }
  for (Command& c : todo) c.done.set_value(c.fn());
}

void FlightDeck::run(const std::atomic<bool>& stop) {
  const auto period = std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(opt_.statePeriod));
  Wall::time_point wallAnchor = Wall::now(), nextState = Wall::now(), lastState = Wall::now();
  double simAnchor = sim_->simTime(), simAtLastState = sim_->simTime();
  const double dt = sim_->dt();
  while (!stop) {
    applyCommands();
    Wall::time_point now = Wall::now();
    if (reanchor_) {
      wallAnchor = now;
      simAnchor = sim_->simTime();
      reanchor_ = false;
    }
    const double speed = clock_.speed;
    if (speed < 0) {
      // As fast as it can: step until the next state is due or a command waits.
      while (!pending_ && !stop && Wall::now() < nextState) stepOnce();
    } else if (speed > 0) {
      const double target = simAnchor + speed * seconds(now - wallAnchor);
      while (sim_->simTime() + dt * 0.5 <= target && !pending_ && !stop && Wall::now() < nextState) stepOnce();
      // Time that cannot keep up runs as fast as it can rather than piling up a debt.
      if (target - sim_->simTime() > speed * opt_.statePeriod * 4) reanchor_ = true;
    }
    now = Wall::now();
    if (now >= nextState) {
      const double wall = seconds(now - lastState);
      // (A world loaded meanwhile starts its clock again at 0.)
      clock_.achieved = wall > 0 ? std::max(0.0, sim_->simTime() - simAtLastState) / wall : 0;
      publishState();
      lastState = now;
      simAtLastState = sim_->simTime();
      nextState = now + period;
    }
    if (pending_ || speed < 0) continue;
    // Sleep until the next frame is due or the next state, whichever is first.
    Wall::time_point wakeAt = nextState;
    if (speed > 0) {
      const double due = (sim_->simTime() + dt * 0.5 - simAnchor) / speed;
      wakeAt = std::min(wakeAt, wallAnchor + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(due)));
    }
    std::unique_lock<std::mutex> lock(m_);
    wake_.wait_until(lock, wakeAt, [&] { return !commands_.empty() || stop; });
  }
  endCommands();
}

// --- commands --------------------------------------------------------------

Reply FlightDeck::pressKeys(const std::vector<DWORD>& keys) {
  return submit([this, keys] {
    if (!oapiGetFocusInterface()) return Reply::error(409, "no vessel has the focus");
    sim_->pressKeys(keys);
    return Reply{};
  });
}

// Why the oldest open box cannot take an answer meant for `box`; empty when it can.
std::string FlightDeck::boxRefusal(std::optional<uintptr_t> box) const {
  auto open = sim_->inputBoxes();
  if (open.empty()) return "no input box is open";
  if (box && open.front().id != *box) return "that input box is no longer open";
  return "";
}

Reply FlightDeck::answerInputBox(const std::string& text, std::optional<uintptr_t> box) {
  return submit([this, text, box] {
    if (std::string why = boxRefusal(box); !why.empty()) return Reply::error(409, why);
    const int length = sim_->inputBoxes().front().length;
    if (text.size() > static_cast<size_t>(std::max(length, 1)))
      return Reply::error(400, "the answer is " + std::to_string(text.size()) + " characters long; the box takes at most " +
                                   std::to_string(std::max(length, 1)));
    sim_->queueInputAnswer(text);
    return Reply{};
  });
}

Reply FlightDeck::cancelInputBox(std::optional<uintptr_t> box) {
  return submit([this, box] {
    if (std::string why = boxRefusal(box); !why.empty()) return Reply::error(409, why);
    sim_->cancelInputBox();
    return Reply{};
  });
}

Reply FlightDeck::closeWindow(uintptr_t handle) {
  return submit([this, handle] {
    return sim_->closeWindow(reinterpret_cast<HWND>(handle)) ? Reply{} : Reply::error(404, "no such window is open");
  });
}

Reply FlightDeck::setFocus(const std::string& vessel) {
  return submit([vessel] {
    OBJHANDLE h = oapiGetVesselByName(const_cast<char*>(vessel.c_str()));
    if (!h) return Reply::error(404, "no vessel named \"" + vessel + "\"");
    oapiSetFocusObject(h);
    if (oapiGetFocusObject() != h) return Reply::error(409, "\"" + vessel + "\" cannot take the focus");
    return Reply{};
  });
}

Reply FlightDeck::setSpeed(double speed) {
  return submit([this, speed] {
    clock_.speed = speed;
    reanchor_ = true;
    return Reply{};
  });
}

Reply FlightDeck::save() {
  return submit([this] {
    std::error_code ec;
    fs::create_directories(runDir(), ec);
    std::string name;
    for (int n = 1; n < 1000 && name.empty(); ++n) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "deck-%03d.scn", n);
      if (!fs::exists(fs::path(runDir()) / buf, ec)) name = buf;
    }
    if (name.empty()) return Reply::error(507, "the run folder holds too many saved scenarios");
    std::string err;
    if (!sim_->saveScenario((fs::path(runDir()) / name).string(), &err)) return Reply::error(500, err);
    return Reply{200, json{{"file", name}, {"t", sim_->simTime()}, {"url", "/api/saves/" + name}}.dump()};
  });
}

std::string FlightDeck::savedPath(const std::string& name) const {
  if (!isSaveName(name)) return "";
  fs::path p = fs::path(runDir()) / name;
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec)) ? p.string() : "";
}

Reply FlightDeck::listSaved() {
  json files = json::array();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(runDir(), ec))
    if (isSaveName(e.path().filename().string()) && e.is_regular_file()) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return Reply{200, json{{"files", files}}.dump()};
}

Reply FlightDeck::loadSaved(const std::string& name) {
  const std::string path = savedPath(name);
  if (path.empty()) return Reply::error(404, "no saved scenario \"" + name + "\" in the run folder");
  return submit([this, path, name] {
    // The world that runs now is kept in a file of its own, so a scenario that
    // does not load leaves the flight as it was.
    const std::string keep = (fs::path(runDir()) / ".deck-before-load.scn").string();
    std::string err;
    if (!sim_->saveScenario(keep, &err)) return Reply::error(500, err);
    log_->flushAll();
    // A new world starts a new host log: the old one is kept beside it.
    sim_.reset();
    std::error_code ec;
    fs::rename(fs::path(runDir()) / "host.log",
               fs::path(runDir()) / ("host-" + std::to_string(++reloads_) + ".log"), ec);
    out_.post("reset", json{{"scenario", name}}.dump());
    host::InputError ierr;
    Reply r{200, json{{"file", name}}.dump()};
    if (!openWorld(path, &ierr)) {
      r = Reply::error(422, ierr.what());
      out_.post("reset", json{{"scenario", opt_.scenario}}.dump());
      host::InputError again;
      openWorld(keep, &again);
    }
    fs::remove(keep, ec);
    publishState();
    return r;
  });
}

}  // namespace deck
