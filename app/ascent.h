// The ascent's losses, integrated step by step as the focus vessel flies from
// lift-off: the velocity the engines gave (thrust over mass: the rocket
// equation over the propellant burnt), less what gravity took (its pull
// against the direction of flight), what the air took (drag and lift against
// it) and what steering cost (thrust not along the direction of flight); the
// rest is the inertial speed gained. Also the angle of attack, dynamic
// pressure times angle of attack, and the largest dynamic pressure and when.
#pragma once

#include <string>

#include "hostsim.h"

namespace talvor {

struct AscentFigures {
  bool flown = false;  // the vessel has flown free
  double liftoff = 0;  // s, simulation time
  double ideal = 0, gravity = 0, drag = 0, steering = 0;  // m/s, from lift-off
  double gained = 0;   // m/s: inertial speed now less at lift-off
  double alphaDeg = 0, qAlpha = 0;  // now: deg, Pa deg
  double maxQ = 0, maxQTime = 0, maxQAlpha = 0, maxQAlphaTime = 0;  // Pa, s, Pa deg, s
};

class AscentLosses {
 public:
  // Around every step of the simulation.
  void before(VESSEL* v, double simt);
  void after(VESSEL* v, double simt);
  const AscentFigures& now() const { return now_; }
  // The figures at the last step the vessel's engines gave thrust (the end of
  // the powered ascent), or now when they never did.
  const AscentFigures& atCutoff() const { return powered_ ? cutoff_ : now_; }
  // "key = value" lines of the figures at cut-off, for the run's record.
  std::string iniText() const;

 private:
  OBJHANDLE vessel_ = nullptr;
  bool free_ = false;
  VECTOR3 pos_{}, vel_{};
  MATRIX3 R_{};
  double mass_ = 0, speed0_ = 0, t_ = 0;
  AscentFigures now_, cutoff_;
  bool powered_ = false;
};

}  // namespace talvor
