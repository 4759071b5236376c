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

Outbox::Outbox(size_t budget, size_t recent) : budget_(budget), recent_(recent < budget ? recent : budget / 2) {}

void Outbox::drop(uint64_t id) {
  auto it = frames_.find(id);
  if (it == frames_.end()) return;
  keptBytes_ -= it->second.size();
  frames_.erase(it);
}

// Every other message of the series' older part goes (its first stays), so
// each pass halves what is older, and history thins with its age.
void Outbox::thin(Series& s) {
  const size_t old = s.ids.size() - recent_;
  std::deque<uint64_t> kept;
  for (size_t i = 0; i < old; ++i)
    if (i % 2 == 0) kept.push_back(s.ids[i]);
    else drop(s.ids[i]);
  kept.insert(kept.end(), s.ids.begin() + static_cast<std::ptrdiff_t>(old), s.ids.end());
  s.ids.swap(kept);
}

void Outbox::post(const std::string& kind, const std::string& json, Keep keep, const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(m_);
    const uint64_t id = ++lastId_;
    std::string frame = "id: " + std::to_string(id) + "\nevent: " + kind + "\n" + dataLines(json) + "\n";
    bytes_ += frame.size();
    if (kind == "reset") {
      // A page starts again from a reset: nothing before it is worth keeping.
      frames_.clear();
      latest_.clear();
      follows_.clear();
      series_.clear();
      keptBytes_ = 0;
    }
    keptBytes_ += frame.size();
    frames_.emplace(id, std::move(frame));
    if (keep == Keep::Latest) {
      auto [it, fresh] = latest_.try_emplace(kind + "/" + key, id);
      if (!fresh) drop(it->second), it->second = id;
      for (uint64_t f : follows_[kind + "/" + key]) drop(f);
      follows_.erase(kind + "/" + key);
    } else if (keep == Keep::Follows) {
      follows_[kind + "/" + key].push_back(id);
    } else if (keep == Keep::Thinned) {
      Series& s = series_[kind + "/" + key];
      s.ids.push_back(id);
      if (s.ids.size() > budget_) thin(s);
    }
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
  cv_.wait_for(lock, wait, [&] { return closed_ || c.next <= lastId_ || c.stateSeen < stateVersion_; });
  std::string out;
  if (closed_) return out;
  uint64_t missing = 0;
  const uint64_t from = c.next;
  for (auto it = frames_.lower_bound(c.next); it != frames_.end() && out.size() < maxBytes; ++it) {
    missing += it->first - c.next;
    out += it->second;
    c.next = it->first + 1;
  }
  if (c.next <= lastId_ && frames_.lower_bound(c.next) == frames_.end()) {
    missing += lastId_ + 1 - c.next;  // the newest ones were thinned too
    c.next = lastId_ + 1;
  }
  if (missing > 0)
    out = "event: skipped\ndata: {\"from\":" + std::to_string(from) + ",\"to\":" + std::to_string(c.next - 1) +
          ",\"left\":" + std::to_string(missing) + "}\n\n" + out;
  // The state follows only once the backlog is through, so a page never sees
  // a state ahead of the events that led to it.
  if (c.next > lastId_ && c.stateSeen < stateVersion_) {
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

size_t Outbox::keptMessages() const {
  std::lock_guard<std::mutex> lock(m_);
  return frames_.size();
}

size_t Outbox::keptBytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return keptBytes_;
}

uint64_t parseLastEventId(const std::string& header) {
  if (header.empty() || header.find_first_not_of("0123456789") != std::string::npos || header.size() > 19) return 0;
  return std::strtoull(header.c_str(), nullptr, 10);
}

}  // namespace deck
