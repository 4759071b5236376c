// Reading a server-sent event stream back into its frames, for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sse {

struct Frame {
  uint64_t id = 0;  // 0: not numbered (the state)
  std::string event, data;
};

// Frames of a text made of whole frames; comment lines are skipped.
inline std::vector<Frame> parse(const std::string& text) {
  std::vector<Frame> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\n\n", pos);
    if (end == std::string::npos) end = text.size();
    Frame f;
    bool any = false;
    for (size_t p = pos; p < end;) {
      size_t nl = text.find('\n', p);
      if (nl == std::string::npos || nl > end) nl = end;
      std::string line = text.substr(p, nl - p);
      p = nl + 1;
      if (line.rfind("id: ", 0) == 0) f.id = std::stoull(line.substr(4)), any = true;
      else if (line.rfind("event: ", 0) == 0) f.event = line.substr(7), any = true;
      else if (line.rfind("data: ", 0) == 0) f.data += (f.data.empty() ? "" : "\n") + line.substr(6), any = true;
    }
    if (any) out.push_back(f);
    pos = end + 2;
  }
  return out;
}

}  // namespace sse
