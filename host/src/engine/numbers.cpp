// The one number format of the host: saves, reports, logs and messages.
#include <charconv>
#include <cmath>

#include "world.h"

namespace host {

// Shortest text that reads back exactly; plain decimals for the magnitudes
// people read in reports and scenarios (200000, not 2e+05).
std::string formatNumber(double v) {
  char buf[400];
  double a = std::fabs(v);
  auto fmt = (a == 0 || (a >= 1e-5 && a < 1e16)) ? std::chars_format::fixed : std::chars_format::general;
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, r.ptr);
}

}  // namespace host
