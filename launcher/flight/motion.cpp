// The vessel quantities the guidance is built on.
#include "flight/motion.h"

#include <cmath>
#include <limits>

namespace talvor {

double orbitSpeedOf(const VESSEL& v) {
  VECTOR3 vel;
  v.GetRelativeVel(v.GetSurfaceRef(), vel);
  return length(vel);
}

double horizontalSpeedOf(const VESSEL& v) {
  VECTOR3 vel, pos, loc, hz;
  v.GetRelativeVel(v.GetSurfaceRef(), vel);
  v.GetGlobalPos(pos);
  v.Global2Local(pos + vel, loc);  // the velocity as a direction in the vessel frame
  v.HorizonRot(loc, hz);
  return std::sqrt(hz.x * hz.x + hz.z * hz.z);
}

double pathAccelerationOf(const VESSEL& v) {
  VECTOR3 F, air;
  v.GetForceVector(F);
  v.GetShipAirspeedVector(air);
  const double speed = length(air);
  // Standing still there is no path to accelerate along.
  if (speed <= 0) return 0;
  return dotp(F, air) / (speed * v.GetMass());
}

peg::Kinematics kinematicsOf(const VESSEL& v, double dt) {
  VECTOR3 r, vel;
  const OBJHANDLE ref = v.GetGravityRef();
  v.GetRelativePos(ref, r);
  v.GetRelativeVel(ref, vel);
  peg::Kinematics k;
  k.r = length(r);
  k.h = length(crossp(r, vel));
  k.omega = k.h / (k.r * k.r);
  k.vr = dotp(vel, r) / k.r;
  k.a0 = pathAccelerationOf(v);
  k.dt = dt;
  return k;
}

double orbitEnergyOf(const VESSEL& v, double mu) {
  VECTOR3 r, vel;
  const OBJHANDLE ref = v.GetGravityRef();
  v.GetRelativePos(ref, r);
  v.GetRelativeVel(ref, vel);
  // Only the energy is needed each frame, not the whole set of elements: the
  // same arithmetic the semi-major axis comes from, so the cut-off is reached
  // in the same frame.
  const double energy = dotp(vel, vel) / 2 - mu / length(r);
  const double a = std::abs(energy) > 1e-12 ? -mu / (2 * energy) : std::numeric_limits<double>::infinity();
  return -mu / (2 * a);
}

}  // namespace talvor
