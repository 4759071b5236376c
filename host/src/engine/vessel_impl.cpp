// The engine's vessel record: mass, links, atmosphere at the vessel, and how a
// vessel stands on the rotating surface.
#include <algorithm>

#include "atmosphere.h"
#include "engine.h"

namespace host {

double VesselImpl::mass() const {
  double m = emptyMass * dryScale;
  for (auto& p : props) m += p->mass;
  return m;
}

Propellant* VesselImpl::defaultProp() const {
  if (defProp) return defProp;
  return props.empty() ? nullptr : props.front().get();
}

Attachment* VesselImpl::parentLink() const {
  for (auto& a : attParent)
    if (a->peer) return a.get();
  return nullptr;
}

VesselImpl* VesselImpl::parent() const {
  Attachment* a = parentLink();
  return a ? a->peer->owner : nullptr;
}

const VesselImpl* VesselImpl::root() const {
  const VesselImpl* v = this;
  while (VesselImpl* p = v->parent()) v = p;
  return v;
}

ThGroup* VesselImpl::group(THGROUP_TYPE t) const {
  if (t >= THGROUP_MAIN && t <= THGROUP_ATT_BACK) return groups[t].get();
  for (auto& g : userGroups)
    if (g->type == t) return g.get();
  return nullptr;
}

void VesselImpl::updateAir() {
  const double alt = altitude();
  AtmState a = atmosphere(alt);
  const World& w = world();
  temp = a.T;
  press = a.p;
  rho = w.denseDispersed ? a.rho * densityFactor(alt) : a.rho;
  sound = a.a;
  VECTOR3 ground = vel - planet::surfaceVel(pos);  // the air moves with the ground, and the wind on it
  airV = tmul(R, w.disp.wind.empty() ? ground : ground - windAt(pos, alt));
  double v2 = dotp(airV, airV);
  dynp = 0.5 * rho * v2;
  mach = std::sqrt(v2) / sound;
  airPos = pos;
  airVel = vel;
  airR = R;
  airFor = true;
}

// The air is worked out at the end of every step; the next step needs it again
// only when something (a module, a new attachment) moved the vessel since. The
// state is compared bit for bit, so a signed zero counts as a change.
void VesselImpl::updateAirIfMoved() {
  if (airFor && sameBits(airPos.data, pos.data) && sameBits(airVel.data, vel.data) && sameBits(airR.data, R.data))
    return;
  updateAir();
}

VECTOR3 VesselImpl::localUp() const { return tmul(R, unit(pos)); }

// The touchdown triangle's normal, taken so that the standard layout (nose
// point ahead, two points behind, all below) gives +y.
VECTOR3 VesselImpl::standingUp() const {
  VECTOR3 n = crossp(tdp[2] - tdp[0], tdp[1] - tdp[0]);
  double l = length(n);
  return l > 1e-9 ? n / l : _V(0, 1, 0);
}

double VesselImpl::clearance() const {
  double depth = -dotp(tdp[0], standingUp());
  return std::max({cogElev, depth, 0.0});
}

void VesselImpl::setLanded(double lng, double lat, double hdg) {
  double r = planet::kRadius + clearance();
  double cl = std::cos(lat), sl = std::sin(lat), cg = std::cos(lng), sg = std::sin(lng);
  VECTOR3 up = _V(cl * cg, sl, cl * sg);
  VECTOR3 north = _V(-sl * cg, cl, -sl * sg);
  VECTOR3 east = _V(-sg, 0, cg);
  VECTOR3 fwdP = north * std::cos(hdg) + east * std::sin(hdg);  // heading direction, planet frame
  // Vessel axes: u points up; f is the horizontal axis that follows the heading
  // (the nose, or +y for a vessel that stands on its tail).
  VECTOR3 u = standingUp();
  VECTOR3 f = _V(0, 0, 1) - u * u.z;
  if (length(f) < 1e-6) f = _V(0, 1, 0) - u * u.y;
  f = unit(f);
  VECTOR3 s = crossp(u, f);
  VECTOR3 sP = crossp(up, fwdP);
  // Map vessel basis (u, f, s) onto planet basis (up, fwdP, sP).
  MATRIX3 Bv = _M(u.x, f.x, s.x, u.y, f.y, s.y, u.z, f.z, s.z);
  MATRIX3 Bp = _M(up.x, fwdP.x, sP.x, up.y, fwdP.y, sP.y, up.z, fwdP.z, sP.z);
  surfR = mul(Bp, transp(Bv));
  surfPos = up * r;
  setGroundContact(true);
  MATRIX3 P = planet::rot(planetAngle());
  pos = mul(P, surfPos);
  R = mul(P, surfR);
  vel = planet::surfaceVel(pos);
  omega = _V(0, 0, 0);
}

void VesselImpl::captureSurface() {
  MATRIX3 P = planet::rot(planetAngle());
  surfPos = tmul(P, pos);
  surfR = mul(transp(P), R);
  setGroundContact(true);
  vel = planet::surfaceVel(pos);
  omega = _V(0, 0, 0);
}

// ---------------------------------------------------------------------------
// rotation helpers

MATRIX3 rotFromAngles(const VECTOR3& a) {
  double ca = std::cos(a.x), sa = std::sin(a.x), cb = std::cos(a.y), sb = std::sin(a.y), cc = std::cos(a.z),
         sc = std::sin(a.z);
  MATRIX3 Rx = _M(1, 0, 0, 0, ca, -sa, 0, sa, ca);
  MATRIX3 Ry = _M(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
  MATRIX3 Rz = _M(cc, -sc, 0, sc, cc, 0, 0, 0, 1);
  return mul(mul(Rx, Ry), Rz);
}

VECTOR3 anglesFromRot(const MATRIX3& R) {
  double b = std::asin(std::clamp(R.m13, -1.0, 1.0));
  double a = std::atan2(-R.m23, R.m33);
  double c = std::atan2(-R.m12, R.m11);
  return _V(a, b, c);
}

void orthonormalise(MATRIX3& R) {
  VECTOR3 x = _V(R.m11, R.m21, R.m31), y = _V(R.m12, R.m22, R.m32);
  x = unit(x);
  y = unit(y - x * dotp(x, y));
  // z completes the basis with the same handedness as the identity.
  VECTOR3 z = crossp(x, y);
  R = _M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace host
