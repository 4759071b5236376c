/*
 * Folds repeated events into one line plus a closing count, and throttles window controls to their
 * latest text. print() opens or continues runs keyed by kind, source and text, and endFrame()
 * closes the runs that have gone quiet and shows due control texts. ReportEcho listens for launch
 * report files being written, shows each only when it grows past its last seen size, and later
 * reads back only the part appended since the run began.
 */
#include "eventlog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "launchreport.h"

namespace fs = std::filesystem;

namespace talvor {

// Kinds outside the switch print as "event".
const char* kindName(host::Event::Kind k) {
  switch (k) {
    case host::Event::Log: return "log";
    case host::Event::Debug: return "debug";
    case host::Event::VesselCreated: return "created";
    case host::Event::VesselDeleted: return "deleted";
    case host::Event::Sound: return "sound";
    case host::Event::Annotation: return "note";
    case host::Event::Dialog: return "window";
    case host::Event::Control: return "control";
    case host::Event::InputBox: return "input";
    case host::Event::Focus: return "focus";
  }
  return "event";
}

namespace {

void printLine(double simt, host::Event::Kind kind, const std::string& who, const std::string& text) {
  // The ": " separator appears only when both a source and a text are present.
  std::string w = who.empty() ? "" : who + (text.empty() ? "" : ": ");
  std::printf("[%9.2f] %-8s %s%s\n", simt, kindName(kind), w.c_str(), text.c_str());
}

constexpr double kControlPeriod = 10;  // s between two lines of one control
constexpr double kFoldGap = 1;         // s: a repeat within this continues a run of repeats

// "Talvor_C/launchreport.txt" below the run folder -> "Talvor_C".
std::string reportClass(const fs::path& file) { return file.parent_path().filename().string(); }

constexpr double kReachedKm = 10, kReachedDeg = 0.1;

}  // namespace

EventLog::EventLog(double dt, Sink sink) : dt_(dt), sink_(sink ? std::move(sink) : Sink(printLine)) {}

void EventLog::showControl(const std::string& who, Shown& c, double simt) {
  c.hasPending = false;
  // at starts at -1e300, so the first text always prints, even an empty one. After that an
  // unchanged text is skipped, but its pending flag is still cleared.
  const bool everShown = c.at > -1e299;
  if (everShown && c.pending == c.shown) return;
  sink_(simt, host::Event::Control, who, c.pending);
  c.shown = c.pending;
  c.at = simt;
}

// A control's text is printed at the end of its frame, so a field written
// several times in one frame (cleared, then set) shows what it ends up with.
void EventLog::control(const host::Event& e) {
  Shown& c = controls_[e.who];
  c.pending = e.text;
  c.pendingAt = e.simt;
  c.hasPending = true;
}

void EventLog::print(const host::Event& e) {
  // Control events are only buffered and are never folded into runs.
  if (e.kind == host::Event::Control) return control(e);
  // A closed or hidden window's controls show nothing more ("close \"Caption\"" names it);
  // what they were given before it went is still shown.
  if (e.kind == host::Event::Dialog && (e.text.rfind("close ", 0) == 0 || e.text.rfind("hide ", 0) == 0)) {
    // The window name is the text after the first space. A space is added so it matches only the
    // "window control" keys of that window.
    const std::string window = e.text.substr(e.text.find(' ') + 1) + " ";
    for (auto it = controls_.begin(); it != controls_.end();) {
      if (it->first.rfind(window, 0) != 0) {
        ++it;
        continue;
      }
      // A pending text is printed at its own time only if a full period has passed since the last
      // print; otherwise it is dropped with the control.
      if (it->second.hasPending && e.simt - it->second.at >= kControlPeriod - 1e-9)
        showControl(it->first, it->second, it->second.pendingAt);
      it = controls_.erase(it);
    }
  }
  Key k{int(e.kind), e.who, e.text};
  auto it = runs_.find(k);
  // The same event again within a second continues a run of repeats.
  if (it != runs_.end() && e.simt - it->second.last <= kFoldGap + 1.5 * dt_ + 1e-9) {
    it->second.longestGap = std::max(it->second.longestGap, e.simt - it->second.last);
    it->second.last = e.simt;
    ++it->second.repeats;
    return;
  }
  // A run that went quiet closes with its count before the event starts a new run and prints in
  // full.
  if (it != runs_.end()) {
    close(k, it->second);
    runs_.erase(it);
  }
  sink_(e.simt, e.kind, e.who, e.text);
  runs_[k] = Run{e.simt, e.simt, 0, 0};
}

void EventLog::endFrame(double simt) {
  for (auto& [who, c] : controls_)
    if (c.hasPending && simt - c.at >= kControlPeriod - 1e-9) showControl(who, c, simt);
  for (auto it = runs_.begin(); it != runs_.end();) {
    // This uses the same threshold as print()'s fold test, so a run closes as soon as no repeat
    // could continue it.
    if (simt - it->second.last > kFoldGap + 1.5 * dt_ + 1e-9) {
      close(it->first, it->second);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
}

void EventLog::flushAll() {
  for (auto& [k, r] : runs_) close(k, r);
  runs_.clear();
  // At the end every pending control text is shown at the time it was set, whatever the throttle
  // says.
  for (auto& [who, c] : controls_)
    if (c.hasPending) showControl(who, c, c.pendingAt);
  controls_.clear();
}

void EventLog::close(const Key& k, const Run& r) {
  // An event that never repeated has already said everything.
  if (r.repeats == 0) return;
  std::string times = std::to_string(r.repeats) + (r.repeats == 1 ? " more time" : " more times");
  char until[64];
  std::snprintf(until, sizeof until, "until %.2f s", r.last);
  std::string text = std::get<2>(k) + " (again " +
                     (r.longestGap <= 1.5 * dt_ + 1e-9 ? "every frame, " + times : times + ", " + until) + ")";
  sink_(r.last, host::Event::Kind(std::get<0>(k)), std::get<1>(k), text);
}

ReportEcho::ReportEcho(const std::string& runDir) : runDir_(runDir) {
  std::error_code ec;
  // The error-code overloads make a missing run folder give no entries rather than an exception.
  for (auto& entry : fs::recursive_directory_iterator(runDir, ec))
    if (entry.path().filename() == "launchreport.txt") before_[entry.path().string()] = (long)entry.file_size(ec);
  // Reports that exist before the run start as seen at their old size, so only growth is reported.
  seen_ = before_;
}

ReportEcho::~ReportEcho() {
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
}

void ReportEcho::follow(host::Simulation& sim) {
  // A new follow replaces the listener on the previous simulation when that one is still current.
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
  sim_ = &sim;
  listener_ = sim.listen([this](const host::WorldChange& c) {
    if (c.kind == host::WorldChange::FileWritten && fs::path(c.file).filename() == "launchreport.txt")
      written_.push_back((fs::path(runDir_) / c.file).string());
  });
}

void ReportEcho::poll(double simt, bool quiet, bool all) {
  if (written_.empty()) return;
  std::sort(written_.begin(), written_.end());
  // A file written several times before a poll is looked at once.
  written_.erase(std::unique(written_.begin(), written_.end()), written_.end());
  std::vector<std::string> later;
  for (const std::string& file : written_) {
    // Reports of unarmed, unknown classes stay in written_ for a later look with all set.
    if (!all && !seen_.count(file) && !armed_.count(reportClass(file))) {
      later.push_back(file);
      continue;
    }
    std::error_code ec;
    const long size = (long)fs::file_size(file, ec);
    // A file whose size cannot be read is not kept for a later look.
    if (ec) continue;
    long& seen = seen_[file];
    // seen_[file] starts at 0 for a new file, so any content counts as growth.
    if (size <= seen) continue;
    seen = size;
    if (!quiet)
      std::printf("[%9.2f] cut-off  %s: launch report written (%s)\n", simt, reportClass(file).c_str(), file.c_str());
  }
  written_.swap(later);
}

std::string ReportEcho::added(const std::string& file) const {
  std::ifstream in(file, std::ios::binary);
  auto it = before_.find(file);
  // Seeking to the size at the start leaves only what was appended; a new file is read whole.
  if (it != before_.end()) in.seekg(it->second);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ReportEcho::printOutcomes() const {
  std::map<std::string, bool> done;
  for (const auto& [file, size] : seen_) {
    std::string text = added(file);
    if (text.empty()) continue;
    const std::string cls = reportClass(file);
    done[cls] = true;
    // The last report of the run counts.
    const LaunchReport r = parseLaunchReport(text);
    // The report's metres are shown as kilometres.
    const double ta = r.value("Target Apogee [m]") / 1000, ca = r.value("Current Apogee [m]") / 1000;
    const double tp = r.value("Target Perigee [m]") / 1000, cp = r.value("Current Perigee [m]") / 1000;
    const double ti = r.value("Target Orbit Inclination [deg]"), ci = r.value("Current Orbit Inclination [deg]");
    const double da = ca - ta, dp = cp - tp, di = ci - ti;
    char line[320];
    std::snprintf(line, sizeof line, "  %s: cut off in a %.1f x %.1f km orbit at %.2f deg, target %.1f x %.1f km at %.2f deg: ",
                  cls.c_str(), ca, cp, ci, ta, tp, ti);
    std::string verdict;
    // Target 200 km against apogee 205 km gives da=+5, within 10 km; all three deltas must pass
    // for "reached".
    if (std::fabs(da) <= kReachedKm && std::fabs(dp) <= kReachedKm && std::fabs(di) <= kReachedDeg) {
      verdict = "reached";
    } else {
      char miss[160];
      std::snprintf(miss, sizeof miss, "missed by %+.1f km at apogee, %+.1f km at perigee, %+.2f deg", da, dp, di);
      verdict = miss;
    }
    std::printf("%s%s\n", line, verdict.c_str());
  }
  for (const auto& [cls, on] : armed_)
    if (on && !done.count(cls)) std::printf("  %s: no cut-off\n", cls.c_str());
}

void ReportEcho::print() const {
  for (const auto& [file, size] : seen_) {
    std::string text = added(file);
    if (text.empty()) continue;
    std::printf("\nLaunch report (%s):\n%s", file.c_str(), text.c_str());
    if (text.back() != '\n') std::printf("\n");
  }
}

}  // namespace talvor
