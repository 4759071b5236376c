// What the flight deck sends to its pages, as a server-sent event stream.
//
// Two kinds of message: ordered ones (events, plot samples, resets, reports,
// vessel descriptions), numbered, so that a page gets each of them once and in
// order however fast time runs, and a page that reconnects resumes after the
// last one it saw (Last-Event-ID); and the state, which only matters in its
// latest version and is sent after the ordered backlog.
//
// What is kept for pages that come later stays bounded at any run length:
// events, resets and reports are kept; a message kept only in its latest
// version (a vessel's description) replaces the one before it, and takes with
// it the changes posted on top of that version (its deltas); samples are
// kept per series (a plot of one vessel) within a fixed budget, the recent
// ones in full and older ones thinned, so the older the coarser. A reset
// drops everything before it: a page throws that away anyway. A page that
// reads past messages no longer kept is told so by an unnumbered `skipped`
// message naming the numbers it jumped over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace deck {

class Outbox {
 public:
  // All: kept. Latest: replaces the key's last Latest message and drops the
  // key's Follows messages posted since. Follows: kept until the key's next
  // Latest message. Thinned: kept within the key's sample budget.
  enum class Keep { All, Latest, Follows, Thinned };

  // Where one page is in the stream.
  struct Cursor {
    uint64_t next = 1;       // the number of the next ordered message it needs
    uint64_t stateSeen = 0;  // the version of the last state it got
  };

  // Samples kept per series: the most recent `recent` in full, older ones
  // thinned whenever the series holds more than `budget`.
  explicit Outbox(size_t budget = 2400, size_t recent = 1200);

  // Appends an ordered message (kind names the SSE event, json its data). A
  // Latest, Follows or Thinned message names its key (the vessel, the series).
  void post(const std::string& kind, const std::string& json, Keep keep = Keep::All, const std::string& key = "");
  // Replaces the state.
  void setState(const std::string& json);
  // Waits up to `wait` for anything the cursor has not seen, then returns it as
  // SSE text (at most about maxBytes of ordered messages, then the state if it
  // is newer) and advances the cursor. Empty when nothing came or the box closed.
  std::string take(Cursor& c, std::chrono::milliseconds wait, size_t maxBytes = 1 << 20);
  // Wakes every waiting page for good.
  void close();
  bool closed() const;

  uint64_t orderedBytes() const;  // SSE bytes of every ordered message so far
  size_t keptMessages() const;    // ordered messages kept for later pages
  size_t keptBytes() const;       // and their SSE bytes

 private:
  struct Series {
    std::deque<uint64_t> ids;  // oldest first
  };
  void thin(Series& s);
  void drop(uint64_t id);

  const size_t budget_, recent_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::map<uint64_t, std::string> frames_;  // by number
  std::map<std::string, uint64_t> latest_;  // Latest key -> its number
  std::map<std::string, std::vector<uint64_t>> follows_;  // key -> Follows numbers since its Latest
  std::map<std::string, Series> series_;    // Thinned key -> its numbers
  uint64_t lastId_ = 0;
  size_t keptBytes_ = 0;
  std::string state_;
  uint64_t stateVersion_ = 0;
  uint64_t bytes_ = 0;
  bool closed_ = false;
};

// "Last-Event-ID" as a page sends it back; 0 when absent or not a number.
uint64_t parseLastEventId(const std::string& header);

}  // namespace deck
