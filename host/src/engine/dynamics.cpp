// One step of the physics for every vessel: thrust, propellant flow and
// aerodynamics (forces held over the step), the KILLROT navigation mode, then
// integration of every free vessel (RK4 for translation with the mass falling
// linearly through the step; RK4 for Euler's equations and an exact rotation
// update for the attitude), the landed vessels' surface motion, and the
// children placed from their parents.
//
// Frames are left-handed: the torque of F applied at r is crossp(F, r), the
// velocity of a body point is crossp(r, omega), and Euler's equations read
// J dw/dt = tau/m + crossp(w, J w) with J the moments of inertia per unit mass.
//
// Drag without airfoils: D = -q (cw_z S_z |u_z| + cw_x S_x |u_x| + cw_y S_y |u_y|) u
// with u the unit airspeed in the vessel frame, cw_z the +z or -z coefficient by
// the sign of u_z and S the cross sections: each face contributes by how much
// of it meets the flow. A vessel with airfoils gets its drag from them instead.
// Rotational drag damps each rate: dw_i/dt = -rd_i q size^3 / (m J_i) w_i,
// applied as an exact exponential decay so it stays stable at any q.
#include <algorithm>
#include <cmath>

#include "engine.h"

namespace host {

namespace {
constexpr double kMuAir = 1.7894e-5;  // dynamic viscosity of air for the Reynolds number [Pa s]

VECTOR3 thrustOf(const Thruster* t, double level, double press) {
  double isp = t->ispAt(press);
  double f = t->isp0 > 0 ? level * t->maxFlown() * isp / t->isp0 : 0;
  return t->dir * f;
}

// Torque that a group gives at full level about one axis (thrusters with propellant only).
double groupTorque(const VesselImpl* v, THGROUP_TYPE type, int axis) {
  const ThGroup* g = v->group(type);
  if (!g) return 0;
  VECTOR3 M{};
  for (const Thruster* t : g->th)
    if (t->tank && t->tank->mass > 0) M += crossp(thrustOf(t, 1.0, v->press), t->pos);
  return M.data[axis];
}

void aerodynamics(VesselImpl* v, VECTOR3& drag, VECTOR3& lift, VECTOR3& torque) {
  double vlen = length(v->airV);
  if (v->dynp <= 0 || vlen < 1e-9) return;
  VECTOR3 u = v->airV / vlen;
  double q = v->dynp;
  if (v->airfoils.empty()) {
    double cwz = u.z > 0 ? v->cwZpos : v->cwZneg;
    double k = cwz * v->cs.z * std::abs(u.z) + v->cwX * v->cs.x * std::abs(u.x) + v->cwY * v->cs.y * std::abs(u.y);
    drag += u * (-q * k);
  }
  for (auto& af : v->airfoils) {
    const VECTOR3& a = v->airV;
    double aoa, pl;
    VECTOR3 ldir;
    if (af->align == LIFT_VERTICAL) {
      aoa = std::atan2(-a.y, a.z);
      pl = std::hypot(a.y, a.z);
      ldir = pl > 1e-9 ? _V(0, a.z, -a.y) / pl : _V(0, 1, 0);
    } else {
      aoa = std::atan2(-a.x, a.z);
      pl = std::hypot(a.x, a.z);
      ldir = pl > 1e-9 ? _V(a.z, 0, -a.x) / pl : _V(1, 0, 0);
    }
    double cl = 0, cm = 0, cd = 0;
    double re = v->rho * vlen * af->c / kMuAir;
    if (af->cf) af->cf(v->iface, aoa, v->mach, re, af->ctx, &cl, &cm, &cd);
    VECTOR3 L = ldir * (q * af->S * cl), D = u * (-q * af->S * cd);
    lift += L;
    drag += D;
    torque += crossp(L + D, af->ref);
    double mom = q * af->S * af->c * cm;  // positive: nose up (vertical) / nose left (horizontal)
    if (af->align == LIFT_VERTICAL)
      torque.x += mom;
    else
      torque.y += mom;
  }
  for (auto& cs : v->ctrlSurfs) {
    double lvl = v->ctrlLevel[cs->type];
    if (lvl == 0) continue;
    const VECTOR3& a = v->airV;
    VECTOR3 dir;
    if (cs->axis == AIRCTRL_AXIS_XPOS || cs->axis == AIRCTRL_AXIS_XNEG) {
      double pl = std::hypot(a.y, a.z);
      dir = pl > 1e-9 ? _V(0, a.z, -a.y) / pl : _V(0, 1, 0);
      if (cs->axis == AIRCTRL_AXIS_XNEG) dir = -dir;
    } else {
      double pl = std::hypot(a.x, a.z);
      dir = pl > 1e-9 ? _V(a.z, 0, -a.x) / pl : _V(1, 0, 0);
      if (cs->axis == AIRCTRL_AXIS_YNEG) dir = -dir;
    }
    VECTOR3 F = dir * (q * cs->area * cs->dCl * lvl);
    lift += F;
    torque += crossp(F, cs->ref);
  }
  if (v->dragScale != 1) drag = drag * v->dragScale;  // a dispersed drag coefficient
}

struct StepIn {
  double m0 = 0, mdot = 0;
  VECTOR3 Fng{};  // non-gravitational force, vessel frame
};

// Forces for one vessel; consumes the step's propellant. Returns the mass at
// the start of the step and the flow.
StepIn forces(VesselImpl* v, double dt) {
  StepIn in;
  in.m0 = v->mass();
  v->updateAirIfMoved();
  if ((v->navmodes & (1u << NAVMODE_KILLROT)) && !v->landed && !v->parentLink()) killrot(v, dt);

  for (auto& p : v->props) {
    p->flow = 0;
    p->frac = 1;
  }
  for (auto& tp : v->thrusters) {
    Thruster* t = tp.get();
    double l = t->current();
    t->single = 0;
    if (!t->tank || t->tank->mass <= 0) {  // no propellant: no force, levels fall to 0
      t->level = 0;
      t->eff = 0;
      continue;
    }
    t->eff = l;
    if (l > 0 && t->isp0 > 0) t->tank->flow += l * t->maxFlown() / (t->isp0 * t->tank->ispScale * t->tank->eff);
  }
  // A tank that cannot feed the whole step feeds a fraction of it and is then exactly empty.
  for (auto& p : v->props) {
    double need = p->flow * dt;
    if (need <= 0) continue;
    double frac = need > p->mass ? p->mass / need : 1.0;
    p->frac = frac;
    p->flow *= frac;
    in.mdot += p->flow;
    p->mass = frac < 1.0 ? 0.0 : std::max(0.0, p->mass - need);
  }
  VECTOR3 thrust{}, torque{}, drag{}, lift{};
  for (auto& tp : v->thrusters) {
    const Thruster* t = tp.get();
    if (t->eff <= 0 || !t->tank) continue;
    VECTOR3 F = thrustOf(t, t->eff * t->tank->frac, v->press);
    thrust += F;
    torque += crossp(F, t->pos);
  }
  aerodynamics(v, drag, lift, torque);
  v->thrustF = thrust;
  v->dragF = drag;
  v->liftF = lift;
  v->torque = torque;
  in.Fng = thrust + drag + lift;
  return in;
}

VECTOR3 euler(const VECTOR3& w, const VECTOR3& tau, const VECTOR3& J) {
  VECTOR3 Jw = _V(J.x * w.x, J.y * w.y, J.z * w.z);
  VECTOR3 r = tau + crossp(w, Jw);
  return _V(r.x / J.x, r.y / J.y, r.z / J.z);
}

// Exact rotation through angle |w| dt: dR/dt = R K with K r = crossp(r, w).
void rotate(MATRIX3& R, const VECTOR3& w, double dt) {
  double th = length(w) * dt;
  if (th < 1e-15) return;
  VECTOR3 n = unit(w);
  // K for the unit axis: K r = crossp(r, n)
  MATRIX3 K = _M(0, n.z, -n.y, -n.z, 0, n.x, n.y, -n.x, 0);
  MATRIX3 K2 = mul(K, K);
  double s = std::sin(th), c = 1 - std::cos(th);
  MATRIX3 E = _M(1 + s * K.m11 + c * K2.m11, s * K.m12 + c * K2.m12, s * K.m13 + c * K2.m13,
                 s * K.m21 + c * K2.m21, 1 + s * K.m22 + c * K2.m22, s * K.m23 + c * K2.m23,
                 s * K.m31 + c * K2.m31, s * K.m32 + c * K2.m32, 1 + s * K.m33 + c * K2.m33);
  R = mul(R, E);
  orthonormalise(R);
}

void integrateFree(VesselImpl* v, const StepIn& in, double dt) {
  const VECTOR3 Fg = mul(v->R, in.Fng);
  auto acc = [&](double tau, const VECTOR3& r) {
    double m = std::max(in.m0 - in.mdot * tau, 1e-9);
    return Fg / m + planet::gravity(r);
  };
  VECTOR3 r = v->pos, u = v->vel;
  VECTOR3 a1 = acc(0, r);
  VECTOR3 r2 = r + u * (dt / 2), u2 = u + a1 * (dt / 2);
  VECTOR3 a2 = acc(dt / 2, r2);
  VECTOR3 r3 = r + u2 * (dt / 2), u3 = u + a2 * (dt / 2);
  VECTOR3 a3 = acc(dt / 2, r3);
  VECTOR3 r4 = r + u3 * dt, u4 = u + a3 * dt;
  VECTOR3 a4 = acc(dt, r4);
  v->pos = r + (u + u2 * 2 + u3 * 2 + u4) * (dt / 6);
  v->vel = u + (a1 + a2 * 2 + a3 * 2 + a4) * (dt / 6);
  v->totalF = in.Fng + tmul(v->R, planet::gravity(r)) * in.m0;

  // attitude
  double mMid = std::max(in.m0 - in.mdot * dt / 2, 1e-9);
  VECTOR3 J = v->pmi;
  for (double& j : J.data) j = j > 1e-9 ? j : 1e-9;
  VECTOR3 tau = v->torque / mMid;
  VECTOR3 w = v->omega;
  VECTOR3 k1 = euler(w, tau, J), k2 = euler(w + k1 * (dt / 2), tau, J), k3 = euler(w + k2 * (dt / 2), tau, J),
          k4 = euler(w + k3 * dt, tau, J);
  VECTOR3 w1 = w + (k1 + k2 * 2 + k3 * 2 + k4) * (dt / 6);
  rotate(v->R, (w + w1) * 0.5, dt);
  if (v->dynp > 0) {
    double s3 = v->size * v->size * v->size;
    for (int i = 0; i < 3; ++i)
      if (v->rotDrag.data[i] > 0) w1.data[i] *= std::exp(-v->rotDrag.data[i] * v->dynp * s3 / (mMid * J.data[i]) * dt);
  }
  v->omega = w1;

  // The ground stops a vessel that comes down. Above the height no touchdown
  // point can reach, the exact clearance is not needed.
  const double alt = v->altitude();
  if (alt > v->clearanceBound()) return;
  const double clr = v->clearance();
  if (alt < clr) {
    VECTOR3 up = unit(v->pos);
    v->pos = up * (planet::kRadius + clr);
    VECTOR3 rel = v->vel - planet::surfaceVel(v->pos);
    if (dotp(rel, up) <= 0) v->captureSurface();
  }
}

void followSurface(VesselImpl* v, const StepIn& in, double thNext) {
  // Lift-off: the forces beat weight less the centrifugal relief.
  VECTOR3 up = unit(v->pos);
  double r = length(v->pos);
  double radial = dotp(mul(v->R, in.Fng), up) / in.m0;
  double rperp2 = v->pos.x * v->pos.x + v->pos.z * v->pos.z;
  double net = radial - planet::kMu / (r * r) + planet::kOmega * planet::kOmega * rperp2 / r;
  if (net > 0) {
    v->setGroundContact(false);
    return;
  }
  MATRIX3 P = planet::rot(thNext);
  v->pos = mul(P, v->surfPos);
  v->R = mul(P, v->surfR);
  v->vel = planet::surfaceVel(v->pos);
  v->omega = _V(0, 0, 0);
  VECTOR3 centripetal = _V(-v->pos.x, 0, -v->pos.z) * (planet::kOmega * planet::kOmega);
  v->totalF = tmul(v->R, centripetal) * in.m0;
}
}  // namespace

void killrot(VesselImpl* v, double dt) {
  if (length(v->omega) < 1e-5) {
    setNavmode(v, NAVMODE_KILLROT, false);
    return;
  }
  struct Axis {
    THGROUP_TYPE pos, neg;
  };
  static const Axis axes[3] = {{THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN},
                               {THGROUP_ATT_YAWLEFT, THGROUP_ATT_YAWRIGHT},
                               {THGROUP_ATT_BANKRIGHT, THGROUP_ATT_BANKLEFT}};
  double m = v->mass();
  for (int i = 0; i < 3; ++i) {
    double w = v->omega.data[i];
    if (w == 0) continue;
    THGROUP_TYPE g = w > 0 ? axes[i].neg : axes[i].pos;
    double tq = groupTorque(v, g, i);
    if (tq * w >= 0) continue;  // this group cannot slow the rotation
    double alpha = std::abs(tq) / (m * std::max(v->pmi.data[i], 1e-9));
    double level = std::min(1.0, std::abs(w) / (alpha * dt));
    if (ThGroup* grp = v->group(g))
      for (Thruster* t : grp->th) t->single += level;
  }
}

void stepVessels(double dt) {
  World& w = world();
  double thNext = planetAngle() + planet::kOmega * dt;
  // One pass over the vessels: a free or landed vessel is done once it has
  // moved; children wait until every parent has, and are placed after.
  std::vector<VesselImpl*>& children = w.children;
  children.clear();
  size_t firing = 0;
  for (auto& vp : w.vessels) {
    VesselImpl* v = vp.get();
    StepIn in = forces(v, dt);
    if (dotp(v->thrustF, v->thrustF) > 0) ++firing;  // as length() > 0, without the root
    if (v->parentLink()) {
      v->totalF = in.Fng + tmul(v->R, planet::gravity(v->pos)) * in.m0;
      children.push_back(v);  // children follow their parents
      continue;
    }
    if (v->landed) followSurface(v, in, thNext);
    if (!v->landed) integrateFree(v, in, dt);
    v->updateAir();
  }
  for (VesselImpl* v : children)
    if (!v->parentLink()->peer->owner->parentLink()) placeChild(v);
  for (VesselImpl* v : children) v->updateAir();
  w.firing = firing;
}

}  // namespace host
