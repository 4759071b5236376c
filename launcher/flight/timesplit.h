// Hours, minutes and seconds of a time as the launcher shows it on the HUD and
// in the countdown window. A negative time (a countdown) counts one second
// more, so that it reads 00:00:01 in its last second and never 00:00:00 before
// lift-off; a time of exactly 0 reads 00:00:00.
#pragma once

#include <cmath>

namespace talvor {

struct Hms {
  double h, m, s;
};

inline Hms splitTime(double t) {
  double b = t > 0 ? t : t < 0 ? -t + 1 : 0;
  const double h = std::floor(b / 3600);
  b -= 3600 * h;
  const double m = std::floor(b / 60);
  return {h, m, std::floor(b - 60 * m)};
}

}  // namespace talvor
