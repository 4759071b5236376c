// What the guidance and the attitude loops read from a vessel, as free
// functions so that they serve the launcher and a spacecraft it steers alike.
#pragma once

#include "hostapi.h"
#include "guidance/pegmath.h"

namespace talvor {

double orbitSpeedOf(const VESSEL& v);        // m/s relative to the surface reference body
double horizontalSpeedOf(const VESSEL& v);   // m/s, that velocity over the local horizon
double pathAccelerationOf(const VESSEL& v);  // m/s2, total force per mass along the airspeed
peg::Kinematics kinematicsOf(const VESSEL& v, double dt);
// J/kg, the specific orbital energy about the gravity reference, worked out
// through the semi-major axis as the osculating elements have it.
double orbitEnergyOf(const VESSEL& v, double mu);

// Rate limits of an attitude loop, deg/s.
struct RateLimits {
  double pitch, bank, yaw;
};

// One frame of the proportional attitude loop: turn the nose toward the unit
// direction d (vessel frame) and the bank toward the error beta (rad). Returns
// the pointing error d x (0, 0, 1).
VECTOR3 attitudeLoop(const VESSEL& v, const VECTOR3& d, double beta, const RateLimits& lim);

}  // namespace talvor
