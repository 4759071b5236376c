// The event lines of the fly command. A cue that a module repeats every frame
// (a countdown sound held for a second, the burn-out warning) is printed once,
// and a single line closes the run of repeats when it stops. A window control
// whose text keeps changing (a clock, an altitude) prints at most once every
// 10 simulated seconds, showing its latest text.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "hostsim.h"

namespace talvor {

// The word an event's lines and records name its kind by ("log", "created", ...).
const char* kindName(host::Event::Kind k);

class EventLog {
 public:
  explicit EventLog(double dt) : dt_(dt) {}
  void print(const host::Event& e);
  // Close the runs of repeats that did not recur in the frame that just ended.
  void endFrame(double simt);
  void flushAll();

 private:
  using Key = std::tuple<int, std::string, std::string>;
  struct Run {
    double first = 0, last = 0;
    int repeats = 0;
  };
  struct Shown {
    double at = 0;        // when the control's text was last printed
    std::string pending;  // a later text not printed yet
    double pendingAt = 0;
    bool hasPending = false;
  };
  void close(const Key& k, const Run& r);
  void control(const host::Event& e);
  double dt_;
  std::map<Key, Run> runs_;
  std::map<std::string, Shown> controls_;  // by window and control
};

// After a run: the launch reports that modules appended in the run folder
// during this run (only the new part of each file).
class ReportEcho {
 public:
  explicit ReportEcho(const std::string& runDir);
  void print() const;

 private:
  std::string runDir_;
  std::map<std::string, long> before_;  // report file -> size at the start
};

}  // namespace talvor
