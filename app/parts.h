// Where the parts a flight lets go come down. A PartWatch follows the world's
// changes from the moment it starts: every vessel made after that (stages,
// boosters, fairing halves, towers, wrecks) is a part. A part has come down
// when it deletes itself (the spent parts do so below 100 m) or touches the
// ground; the host tells both, so nothing is looked at in a frame where
// neither happens.
#pragma once

#include <string>
#include <vector>

#include "hostsim.h"

namespace talvor {

struct Part {
  std::string name, cls;
  double madeS = 0;          // simulation time it was made [s]
  // "landed": came down at lat/lon at landedS; "removed": deleted high up
  // by the flight, not by a fall; "orbit": its periapsis stays
  // above the air, so it is not waited for; "aloft": still up when the
  // flight ended; "falling": not judged yet.
  std::string fate = "falling";
  double landedS = 0, latDeg = 0, lonDeg = 0;
};

class PartWatch {
 public:
  PartWatch() = default;
  PartWatch(const PartWatch&) = delete;
  PartWatch& operator=(const PartWatch&) = delete;
  ~PartWatch();

  // Parts are the vessels made from now on.
  void follow(host::Simulation& sim);
  // After every step: the parts that touched the ground in it.
  void step();
  // Parts whose periapsis keeps them above the air are not waited for; the
  // others fall on. Asked once, when the launcher's flight is over.
  void judge();
  // Whether any part is still up and waited for.
  bool falling() const { return !live_.empty(); }
  // The flight is over: what is still falling stays "aloft".
  void finish();
  const std::vector<Part>& parts() const { return parts_; }

 private:
  Part* find(OBJHANDLE h);
  host::Simulation* sim_ = nullptr;
  int listener_ = -1;
  std::vector<Part> parts_;
  std::vector<std::pair<OBJHANDLE, size_t>> live_;  // followed handles -> index into parts_
  std::vector<OBJHANDLE> touched_;                  // touched the ground in this step
  std::vector<OBJHANDLE> made_;                     // made in this step, named after it
};

// Periapsis altitude above which a part is taken to stay up [m].
constexpr double kStaysUpPeriapsisM = 120e3;

// Latitude and longitude [deg] of a planet-frame position.
void latLonOf(const VECTOR3& planetPos, double* latDeg, double* lonDeg);

}  // namespace talvor
