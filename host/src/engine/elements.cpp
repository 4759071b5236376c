// Osculating orbital elements about the planet, in the equatorial frame (the
// reference plane is normal to the planet's axis, +y). Physical cross products
// are written with reversed operands because the frames are left-handed:
// h = r x v is crossp(v, r).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine.h"

using namespace host;

namespace {
double norm2pi(double a) {
  a = std::fmod(a, 2 * PI);
  return a < 0 ? a + 2 * PI : a;
}
// Angle from unit vector a to vector b, measured in the direction of motion
// about the orbit normal h (physical: positive when a x b points along h).
double angleInPlane(const VECTOR3& a, const VECTOR3& b, const VECTOR3& h) {
  double c = dotp(a, b);
  double s = dotp(crossp(b, a), h) / length(h);
  return norm2pi(std::atan2(s, c));
}
}  // namespace

// Elements relative to the gravity reference, at the current time.
OBJHANDLE VESSEL::GetElements(ELEMENTS& el, double& mjd_ref) const {
  GetElements(nullptr, el);
  mjd_ref = oapiGetSimMJD();
  return earth();
}

bool VESSEL::GetElements(OBJHANDLE hRef, ELEMENTS& el, ORBITPARAM* prm, double, int) const {
  const double mu = planet::kMu;
  VECTOR3 r = vimpl_->pos, v = vimpl_->vel;
  if (hRef && hRef != earth() && isVessel(hRef)) {
    r -= V(hRef)->pos;
    v -= V(hRef)->vel;
  }
  double rl = length(r), v2 = dotp(v, v);
  VECTOR3 h = crossp(v, r);
  double hl = length(h);
  double energy = v2 / 2 - mu / rl;
  double a = std::abs(energy) > 1e-12 ? -mu / (2 * energy) : std::numeric_limits<double>::infinity();
  VECTOR3 ev = crossp(h, v) / mu - r / rl;
  double e = length(ev);
  double inc = hl > 0 ? std::acos(std::clamp(h.y / hl, -1.0, 1.0)) : 0;

  VECTOR3 n = _V(-h.z, 0, h.x);  // ascending node direction: pole x h
  double nl = length(n);
  double Omega;
  VECTOR3 nhat;
  if (nl > 1e-9 * hl) {
    nhat = n / nl;
    Omega = norm2pi(std::atan2(n.z, n.x));
  } else {  // equatorial: measure from the x axis
    nhat = _V(1, 0, 0);
    Omega = 0;
  }
  double u = hl > 0 ? angleInPlane(nhat, r, h) : 0;  // argument of latitude
  double omega = 0, nu = u;
  if (e > 1e-10) {
    nu = angleInPlane(ev / e, r, h);
    omega = norm2pi(u - nu);
  }
  double M, Ecc;
  if (e < 1) {
    Ecc = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
    Ecc = norm2pi(Ecc);
    M = norm2pi(Ecc - e * std::sin(Ecc));
  } else {
    double nus = nu > PI ? nu - 2 * PI : nu;
    Ecc = 2 * std::atanh(std::sqrt((e - 1) / (e + 1)) * std::tan(nus / 2));
    M = e * std::sinh(Ecc) - Ecc;
  }
  el.a = a;
  el.e = e;
  el.i = inc;
  el.theta = Omega;
  el.omegab = norm2pi(Omega + omega);
  el.L = norm2pi(el.omegab + M);
  if (prm) {
    double nmean = std::sqrt(mu / std::pow(std::abs(a), 3));
    prm->PeD = a * (1 - e);
    prm->ApD = e < 1 ? a * (1 + e) : std::numeric_limits<double>::infinity();
    prm->SMi = e < 1 ? a * std::sqrt(1 - e * e) : std::abs(a) * std::sqrt(e * e - 1);
    prm->Lec = a * e;
    prm->MnA = M;
    prm->TrA = nu;
    prm->EcA = Ecc;
    prm->MnL = el.L;
    prm->TrL = norm2pi(el.omegab + nu);
    if (e < 1) {
      prm->T = 2 * PI / nmean;
      prm->PeT = (2 * PI - M) / nmean;
      double apt = (PI - M) / nmean;
      prm->ApT = apt < 0 ? apt + prm->T : apt;
    } else {
      prm->T = std::numeric_limits<double>::infinity();
      prm->PeT = -M / nmean;
      prm->ApT = std::numeric_limits<double>::infinity();
    }
  }
  return true;
}
