// The event lines of the fly command. An event that a module repeats (a
// countdown sound held for a second, a log line written every guidance cycle,
// a warning blinking on the debug line) is printed once, and a single line with
// the count closes the run of repeats when it has not come again for a second.
// A window control whose text keeps changing (a clock, an altitude) prints at
// most once every 10 simulated seconds, showing its latest text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "hostsim.h"

namespace talvor {

// The word an event's lines and records name its kind by ("log", "created", ...).
const char* kindName(host::Event::Kind k);

class EventLog {
 public:
  // Where the lines go: printed as `talvor fly` prints them unless given.
  using Sink = std::function<void(double simt, host::Event::Kind kind, const std::string& who, const std::string& text)>;
  explicit EventLog(double dt, Sink sink = {});
  void print(const host::Event& e);
  // Close the runs of repeats that did not recur in the frame that just ended.
  void endFrame(double simt);
  void flushAll();

 private:
  using Key = std::tuple<int, std::string, std::string>;
  struct Run {
    double first = 0, last = 0;
    double longestGap = 0;  // s between two repeats
    int repeats = 0;
  };
  struct Shown {
    double at = -1e300;   // when the control's text was last printed
    std::string shown;    // and that text
    std::string pending;  // the latest text not printed yet
    double pendingAt = 0;
    bool hasPending = false;
  };
  void close(const Key& k, const Run& r);
  void control(const host::Event& e);
  void showControl(const std::string& who, Shown& c, double simt);
  double dt_;
  Sink sink_;
  std::map<Key, Run> runs_;
  std::map<std::string, Shown> controls_;  // by window and control
};

// The launch reports that launchers append in the run folder (one file per
// launcher class, "<class>/launchreport.txt"): a cut-off line when one is
// written, an outcome line per launcher in the summary, and at the end the new
// part of each file.
class ReportEcho {
 public:
  explicit ReportEcho(const std::string& runDir);
  // Look for reports written since the last look; prints a cut-off line for
  // each unless quiet. Without scan: the reports known and those of the armed
  // launchers (one file look each); with scan, the whole run folder.
  void poll(double simt, bool quiet, bool scan);
  // A launcher class whose autopilot was armed during the run.
  void armed(const std::string& cls) { armed_[cls] = true; }
  // The summary's outcome lines: the orbit each launcher cut off in against
  // its target, "no cut-off" for one armed that never cut off.
  void printOutcomes() const;
  void print() const;

 private:
  std::string added(const std::string& file) const;  // the part written during the run
  std::string runDir_;
  std::map<std::string, long> before_;  // report file -> size at the start
  std::map<std::string, long> seen_;    // report file -> size at the last look
  std::map<std::string, bool> armed_;   // launcher class -> armed
};

// A CSV field, quoted when it holds a comma, a quote or a line break.

}  // namespace talvor
