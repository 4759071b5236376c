// The numbers a flight is run with: their defaults and the ranges that every
// command and the sweep file accept, kept here once so that the same number
// is taken or refused the same way wherever it is given.
#pragma once

#include <optional>
#include <string>

namespace talvor::limits {

struct Range {
  double lo, hi;
  const char* unit;
  bool contains(double v) const { return v >= lo && v <= hi; }  // false for NaN
  std::string text() const;  // "from 0.0001 to 10 s"
};

// The step length. Below 0.1 ms a launch takes days; above 10 s the attitude
// loops no longer hold a vehicle, and a flight is no flight.
inline constexpr double kDefaultStep = 0.02;  // s
inline constexpr Range kStep{1e-4, 10, "s"};
// Simulated seconds to fly, or between trace rows.
inline constexpr Range kFlightTime{1e-4, 1e7, "s"};
// The calendar time the modules read (and seed their random draws with).
inline constexpr Range kClock{0, 1e12, "s since 1970"};
// How fast a flight is run: simulated seconds per wall second, or 0 to pause.
// A speed near zero would wake the loop for nothing, over and over.
inline constexpr Range kSpeed{0.1, 1e5, "times real time"};
inline constexpr double kSpeedMax = -1;  // as fast as it can

// The whole text as a finite number within r; nothing when it is anything
// else ("nan", "inf", "1e-300", "5 s", "").
std::optional<double> parseNumber(const std::string& text, const Range& r);
// A speed: "paused" or 0 (0), "max" (kSpeedMax) or a number within kSpeed.
std::optional<double> parseSpeed(const std::string& text);
std::optional<double> speedOf(double v);

}  // namespace talvor::limits
