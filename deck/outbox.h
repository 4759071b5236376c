// What the flight deck sends to its pages, as a server-sent event stream.
//
// Two kinds of message: ordered ones (events, plot samples, resets), kept for
// the whole run and numbered, so that every page gets each of them once and in
// order however fast time runs, and a page that reconnects resumes after the
// last one it saw (Last-Event-ID); and the state, which only matters in its
// latest version and is sent after the ordered backlog.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace deck {

class Outbox {
 public:
  // Where one page is in the stream.
  struct Cursor {
    uint64_t next = 1;       // the number of the next ordered message it needs
    uint64_t stateSeen = 0;  // the version of the last state it got
  };

  // Appends an ordered message (kind names the SSE event, json its data).
  void post(const std::string& kind, const std::string& json);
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

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> frames_;  // frames_[i] has number i + 1
  std::string state_;
  uint64_t stateVersion_ = 0;
  uint64_t bytes_ = 0;
  bool closed_ = false;
};

// "Last-Event-ID" as a page sends it back; 0 when absent or not a number.
uint64_t parseLastEventId(const std::string& header);

}  // namespace deck
