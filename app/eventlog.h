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
#include <vector>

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
// part of each file. The host tells which files the modules wrote; the run
// folder is read only for the reports there before the run.
class ReportEcho {
 public:
  explicit ReportEcho(const std::string& runDir);
  ReportEcho(const ReportEcho&) = delete;
  ReportEcho& operator=(const ReportEcho&) = delete;
  ~ReportEcho();
  void follow(host::Simulation& sim);
  // Prints a cut-off line (unless quiet) for each report written since it was
  // last shown. The lines keep the times of the looks they have always been
  // shown at: without all, only the reports known and those of the armed
  // launchers are shown (the fly command asks every tenth of a second); with
  // all, every report written (once a simulated second, and at the end).
  void poll(double simt, bool quiet, bool all);
  // A launcher class whose autopilot was armed during the run.
  void armed(const std::string& cls) { armed_[cls] = true; }
  // The summary's outcome lines: the orbit each launcher cut off in against
  // its target, "no cut-off" for one armed that never cut off.
  void printOutcomes() const;
  void print() const;

 private:
  std::string added(const std::string& file) const;  // the part written during the run
  std::string runDir_;
  host::Simulation* sim_ = nullptr;
  int listener_ = 0;
  std::vector<std::string> written_;    // report files written since they were last shown
  std::map<std::string, long> before_;  // report file -> size at the start
  std::map<std::string, long> seen_;    // report file -> size at the last look
  std::map<std::string, bool> armed_;   // launcher class -> armed
};

// A CSV field, quoted when it holds a comma, a quote or a line break.

}  // namespace talvor
