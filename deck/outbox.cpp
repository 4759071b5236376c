#include "outbox.h"

#include <cstdlib>

namespace deck {

namespace {

// SSE data lines cannot hold a newline; JSON text never has a raw one, but a
// message is split on them anyway so a stray one cannot end the frame early.
std::string dataLines(const std::string& json) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t nl = json.find('\n', pos);
    out += "data: " + json.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos) + "\n";
    if (nl == std::string::npos) return out;
    pos = nl + 1;
  }
}

}  // namespace

void Outbox::post(const std::string& kind, const std::string& json) {
  {
    std::lock_guard<std::mutex> lock(m_);
    std::string frame = "id: " + std::to_string(frames_.size() + 1) + "\nevent: " + kind + "\n" + dataLines(json) + "\n";
    bytes_ += frame.size();
    frames_.push_back(std::move(frame));
  }
  cv_.notify_all();
}

void Outbox::setState(const std::string& json) {
  {
    std::lock_guard<std::mutex> lock(m_);
    state_ = "event: state\n" + dataLines(json) + "\n";
    ++stateVersion_;
  }
  cv_.notify_all();
}

std::string Outbox::take(Cursor& c, std::chrono::milliseconds wait, size_t maxBytes) {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait_for(lock, wait, [&] { return closed_ || c.next <= frames_.size() || c.stateSeen < stateVersion_; });
  std::string out;
  if (closed_) return out;
  while (c.next <= frames_.size() && out.size() < maxBytes) out += frames_[c.next++ - 1];
  // The state follows only once the backlog is through, so a page never sees
  // a state ahead of the events that led to it.
  if (c.next > frames_.size() && c.stateSeen < stateVersion_) {
    out += state_;
    c.stateSeen = stateVersion_;
  }
  return out;
}

void Outbox::close() {
  {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
  }
  cv_.notify_all();
}

bool Outbox::closed() const {
  std::lock_guard<std::mutex> lock(m_);
  return closed_;
}

uint64_t Outbox::orderedBytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return bytes_;
}

uint64_t parseLastEventId(const std::string& header) {
  if (header.empty() || header.find_first_not_of("0123456789") != std::string::npos || header.size() > 19) return 0;
  return std::strtoull(header.c_str(), nullptr, 10);
}

}  // namespace deck
