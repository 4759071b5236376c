/*
 * Parses and checks a flight's numbers against the shared ranges.
 */
#include "flight_limits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace talvor::limits {

namespace {
std::string number(double v) {
  char b[32];
  // The %.10g format drops trailing zeros, so kStep reads "from 0.0001 to 10 s".
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}
}  // namespace

std::string Range::text() const { return "from " + number(lo) + " to " + number(hi) + " " + unit; }

std::optional<double> parseNumber(const std::string& text, const Range& r) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod must consume the whole text; empty text, trailing characters, NaN, the infinities and
  // out-of-range values are refused.
  if (text.empty() || *end || !std::isfinite(v) || !r.contains(v)) return std::nullopt;
  return v;
}

std::optional<double> parseSpeed(const std::string& text) {
  if (text == "paused") return 0.0;
  if (text == "max") return kSpeedMax;
  // 0 lies outside kSpeed, so it is accepted here by name.
  if (text == "0") return 0.0;
  return parseNumber(text, kSpeed);
}

std::optional<double> speedOf(double v) {
  // A numeric speed passes only as 0 or within kSpeed; kSpeedMax (-1) does not pass.
  if (v == 0 || kSpeed.contains(v)) return v;
  return std::nullopt;
}

}  // namespace talvor::limits
