/*
 * Turns the host's events into the fly command's console lines. Call print for each event,
 * endFrame once per frame with that frame's time, and flushAll at the end. Repeats are tracked in
 * runs_, keyed by kind, sender and text; window controls are tracked in controls_, keyed by
 * sender. Both maps carry state from one frame to the next.
 */
#include "eventlog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace talvor {

// Any value outside the listed kinds falls through to "event".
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

// Prints as "[    12.34] log      who: text". The colon is dropped when either part is empty.
void printLine(double simt, int kind, const std::string& who, const std::string& text) {
  std::string w = who.empty() ? "" : who + (text.empty() ? "" : ": ");
  std::printf("[%9.2f] %-8s %s%s\n", simt, kindName(host::Event::Kind(kind)), w.c_str(), text.c_str());
}

constexpr double kControlPeriod = 10;  // s between two lines of one control

}  // namespace

void EventLog::control(const host::Event& e) {
  auto it = controls_.find(e.who);
  // If this control printed less than 10 s ago, only its latest text is kept. The 1e-9 lets a gap
  // of exactly 10 s print despite rounding.
  if (it != controls_.end() && e.simt - it->second.at < kControlPeriod - 1e-9) {
    it->second.pending = e.text;
    it->second.pendingAt = e.simt;
    it->second.hasPending = true;
    return;
  }
  printLine(e.simt, host::Event::Control, e.who, e.text);
  // Printing resets the entry, which discards any pending text.
  controls_[e.who] = Shown();
  controls_[e.who].at = e.simt;
}

void EventLog::print(const host::Event& e) {
  if (e.kind == host::Event::Control) return control(e);
  // A closed or hidden window's controls show nothing more ("close \"Caption\"" names it).
  if (e.kind == host::Event::Dialog && (e.text.rfind("close ", 0) == 0 || e.text.rfind("hide ", 0) == 0)) {
    // For a close "Main" event the prefix is "Main" with a trailing space. Matching controls are
    // erased, and their pending text is never printed.
    const std::string window = e.text.substr(e.text.find(' ') + 1) + " ";
    for (auto it = controls_.begin(); it != controls_.end();)
      it = it->first.rfind(window, 0) == 0 ? controls_.erase(it) : std::next(it);
  }
  Key k{int(e.kind), e.who, e.text};
  auto it = runs_.find(k);
  // The same event in the very next frame continues a run of repeats.
  if (it != runs_.end() && e.simt - it->second.last <= 1.5 * dt_ + 1e-9) {
    it->second.last = e.simt;
    ++it->second.repeats;
    return;
  }
  // With dt 0.02, a repeat arriving more than 0.03 s after the last one ends the old run and
  // prints a fresh line.
  if (it != runs_.end()) {
    close(k, it->second);
    runs_.erase(it);
  }
  printLine(e.simt, int(e.kind), e.who, e.text);
  runs_[k] = Run{e.simt, e.simt, 0};
}

void EventLog::endFrame(double simt) {
  for (auto& [who, c] : controls_) {
    // A pending text that has waited out the period prints stamped with this frame's time, not its
    // own.
    if (!c.hasPending || simt - c.at < kControlPeriod - 1e-9) continue;
    printLine(simt, host::Event::Control, who, c.pending);
    c = Shown();
    c.at = simt;
  }
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (simt - it->second.last > 1.5 * dt_ + 1e-9) {
      close(it->first, it->second);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
}

void EventLog::flushAll() {
  // Pending control texts print at their own times, even within the period.
  for (auto& [k, r] : runs_) close(k, r);
  runs_.clear();
  for (auto& [who, c] : controls_)
    if (c.hasPending) printLine(c.pendingAt, host::Event::Control, who, c.pending);
  controls_.clear();
}

void EventLog::close(const Key& k, const Run& r) {
  // Example: the same line at 1.00, 1.02 and 1.04 s prints once, then closes here as "(again every
  // frame, 2 more times)" stamped 1.04.
  if (r.repeats == 0) return;
  std::string text = std::get<2>(k) + " (again every frame, " + std::to_string(r.repeats) + " more times)";
  printLine(r.last, std::get<0>(k), std::get<1>(k), text);
}

ReportEcho::ReportEcho(const std::string& runDir) : runDir_(runDir) {
  std::error_code ec;
  // Sizes are taken now, so older reports echo from their old end and new ones echo whole.
  for (auto& entry : fs::recursive_directory_iterator(runDir, ec))
    if (entry.path().filename() == "launchreport.txt") before_[entry.path().string()] = (long)entry.file_size(ec);
}

void ReportEcho::print() const {
  std::error_code ec;
  for (auto& entry : fs::recursive_directory_iterator(runDir_, ec)) {
    if (entry.path().filename() != "launchreport.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    auto it = before_.find(entry.path().string());
    if (it != before_.end()) in.seekg(it->second);
    std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (added.empty()) continue;
    std::printf("\nLaunch report (%s):\n%s", entry.path().string().c_str(), added.c_str());
    if (added.back() != '\n') std::printf("\n");
  }
}

}  // namespace talvor
