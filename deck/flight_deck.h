// The flight deck's simulation side: one world stepped at the chosen speed
// with the fixed step of `talvor fly`, its events, plot samples and screen
// state sent to the pages through an Outbox, and the pages' commands applied
// between two frames, in the order they came.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "eventlog.h"
#include "hostsim.h"
#include "outbox.h"
#include "scene.h"
#include "telemetry.h"
#include "watch.h"

namespace deck {

struct DeckOptions {
  std::string scenario;       // the scenario file
  host::SimOptions sim;       // step, run folder, configuration, modules, clock
  std::optional<host::Dispersion> dispersion;  // flown on the scenario's world (a sweep's launch again)
  double speed = 1;           // simulated seconds per wall second; 0 paused; < 0 as fast as it can
  double sampleEvery = 1;     // simulated seconds between plot samples
  double statePeriod = 0.05;  // wall seconds between two states sent to the pages
};

// A command's answer: an HTTP status and a JSON body.
struct Reply {
  int status = 200;
  std::string body = "{}";
  static Reply error(int status, const std::string& message);
};

class FlightDeck {
 public:
  FlightDeck(DeckOptions o, Outbox& out);
  ~FlightDeck();  // ends the world: every vessel and module closed, the log complete

  // Loads the scenario; false with err naming file and line.
  bool load(host::InputError* err);
  // Steps the world until stop is set. Commands are applied between frames.
  void run(const std::atomic<bool>& stop);

  // Commands, from any thread; each waits until the simulation has applied it.
  Reply pressKeys(const std::vector<DWORD>& keys);
  // Answer or dismiss the oldest open input box; with a box id, only when that
  // box is still the oldest open one (a page answering what it showed).
  Reply answerInputBox(const std::string& text, std::optional<uintptr_t> box = {});
  Reply cancelInputBox(std::optional<uintptr_t> box = {});
  Reply closeWindow(uintptr_t handle);
  Reply setFocus(const std::string& vessel);
  Reply setSpeed(double speed);
  Reply save();                               // a scenario in the run folder
  Reply loadSaved(const std::string& name);   // a scenario saved earlier in the run folder
  Reply listSaved();

  // Path of a scenario saved in the run folder, or empty when name is not one.
  std::string savedPath(const std::string& name) const;
  const std::string& runDir() const { return opt_.sim.outDir; }
  double simTime() const { return simTime_.load(); }
  double mjd() const { return sim_ ? sim_->mjd() : 0; }  // only while run() is not running

 private:
  struct Command {
    std::function<Reply()> fn;
    std::promise<Reply> done;
  };
  Reply submit(std::function<Reply()> fn);
  void applyCommands();
  void endCommands();
  void stepOnce();
  void sampleIfDue();
  void publishState();
  void watchReports();
  std::string boxRefusal(std::optional<uintptr_t> box) const;
  bool openWorld(const std::string& scenario, host::InputError* err);
  void listen();

  DeckOptions opt_;
  Outbox& out_;
  std::unique_ptr<host::Simulation> sim_;
  talvor::FlightWatch watch_;
  std::unique_ptr<talvor::EventLog> log_;  // events folded as `talvor fly` prints them
  MissionClock met_;
  SceneFeed scene_;
  Clock clock_;
  double nextSample_ = 0;
  bool reanchor_ = true;  // the speed changed: pace from here
  std::atomic<double> simTime_{0};

  std::mutex m_;
  std::deque<Command> commands_;
  std::atomic<bool> pending_{false};
  bool running_ = false;  // under m_: the loop takes commands
  std::condition_variable wake_;
  int reloads_ = 0;
  std::map<std::string, uintmax_t> reportSizes_;  // launch report -> bytes already sent
  std::set<std::string> reportsWritten_;          // launch reports written since the last look (run folder names)
};

}  // namespace deck
