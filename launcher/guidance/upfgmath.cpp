// The unified powered-flight guidance's arithmetic (declared and explained in its header).
#include "guidance/upfgmath.h"

#include <cmath>
#include <utility>

namespace talvor::upfg {

double cosInclination(V r, V v) {
  // Cosine of the angle between the angular momentum and the -y axis, the axis basisAt treats as
  // the pole.
  const V h = cross(r, v);
  return -h.y / norm(h);
}

double energyOf(V r, V v, double mu) { return 0.5 * dot(v, v) - mu / norm(r); }

Basis basisAt(V r, V v, double inc) {
  Basis B;
  B.up = unit(r);
  const V pole = {0, 1, 0};
  V east = cross(B.up, pole);
  if (norm(east) < 1e-9) east = {0, 0, 1};  // over a pole any east will do
  east = unit(east);
  const V north = cross(east, B.up);
  const double cosLat = std::sqrt(std::fmax(0.0, 1 - B.up.y * B.up.y));
  // s is the sine of the heading from north that reaches inclination inc; clamped to +-1, a target
  // below the latitude flies due east or west, and at a pole s is 0.
  double s = cosLat > 0 ? std::cos(inc) / cosLat : 0;
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  const double c = std::sqrt(1 - s * s);
  const V north1 = s * east + c * north, south1 = s * east - c * north;
  // Of the northward and southward headings with that inclination, the one nearer the present
  // velocity is kept.
  B.downrange = dot(north1, v) >= dot(south1, v) ? north1 : south1;
  B.normal = cross(B.downrange, B.up);
  return B;
}

Basis basisInPlane(V r, V n) {
  Basis B;
  B.up = unit(r);
  // For a unit n perpendicular to r the normal below works out to -n, by the same downrange x up
  // rule as basisAt.
  B.downrange = unit(cross(n, B.up));
  B.normal = cross(B.downrange, B.up);
  return B;
}

V planeNormal(V r, V v) { return unit(cross(r, v)); }

V thrustDirection(const Basis& B, const Steering& s, double t) {
  // The downrange weight is fixed at 1, so a + bt and c + dt are tangents of pitch and yaw: a =
  // 0.5 pitches up by atan 0.5, about 26.6 degrees.
  return unit(B.downrange + (s.a + s.b * t) * B.up + (s.c + s.d * t) * B.normal);
}

namespace detail {

struct S {
  V r, v;
  double m;
};

// Holds references, so it must not outlive the vehicle, basis and steering it was built from.
struct Flight {
  const Vehicle& veh;
  const Basis& B;
  const Steering& st;
  double mu;
  V offset0{};         // the pointing now less where a settled response to the law would be
  double offset = 0;   // rad, its size
  double slewEnd = 0;  // s the rate-capped turn towards the law takes
  Flight(const Vehicle& v, const Basis& b, const Steering& s, double m) : veh(v), B(b), st(s), mu(m) {
    // With no lag or no pointing, offset stays 0 and direction() is the law itself.
    if (veh.lag <= 0 || norm(veh.pointing) <= 0) return;
    offset0 = unit(veh.pointing) - thrustDirection(B, st, -veh.lag);
    offset = norm(offset0);
    // Worked: offset 0.2 rad, turnRate 0.05 rad/s and lag 1 s give slewEnd = (0.2 - 0.05) / 0.05 =
    // 3 s.
    slewEnd = std::fmax(0.0, (offset - veh.turnRate * veh.lag) / veh.turnRate);
  }
  // The thrust direction at t: a first-order lag trails a steadily turning
  // command by its time constant; the offset it starts with closes at the
  // capped rate, then exponentially.
  V direction(double t) const {
    if (offset <= 0) return thrustDirection(B, st, t);
    double left;
    // At slewEnd both branches give turnRate * lag / offset (0.25 in the example above), so the
    // fraction of offset left is continuous.
    if (t < slewEnd)
      left = (offset - veh.turnRate * t) / offset;
    else
      left = (slewEnd > 0 ? veh.turnRate * veh.lag / offset : 1) * std::exp(-(t - slewEnd) / veh.lag);
    return unit(thrustDirection(B, st, t - veh.lag) + left * offset0);
  }
  // Thrust of a burn at mass m pointing along u: its level, or less where the
  // acceleration along the path (thrust's share and gravity's) would pass the limit.
  double thrust(const Burn& b, double level, const S& s, V u) const { return thrust(b, level, s, u, norm(s.r)); }
  double thrust(const Burn& b, double level, const S& s, V u, double rr) const {
    const double F = level * b.thrust;
    const double vv = norm(s.v);
    if (vv <= 0) return F;
    // Gravity's component along the velocity, positive while climbing, which the thrust's share
    // must overcome on top of accelLimit.
    const double gAlong = mu / (rr * rr) * dot(s.r, s.v) / (rr * vv);
    // Floored at 0.1 so thrust near perpendicular to the path cannot raise the cap without bound.
    const double along = std::fmax(dot(u, s.v) / vv, 0.1);
    // Worked: m 10 t, accelLimit 30, gAlong 5 and along 1 give a cap of 350 kN; a negative cap
    // yields 0.
    const double cap = s.m * (veh.accelLimit + gAlong) / along;
    return F < cap ? F : (cap > 0 ? cap : 0);
  }
  // u: the thrust direction at the time of s (unused when coasting).
  S deriv(const S& s, const Burn* b, double level, V u) const {
    const double rr = norm(s.r);
    V a = (-mu / (rr * rr * rr)) * s.r;
    double mdot = 0;
    if (b) {
      const double F = thrust(*b, level, s, u, rr);
      a = a + (F / s.m) * u;
      mdot = -F / b->ve;
    }
    return {s.v, a, mdot};
  }
  // The direction is a function of time alone: worked out once for each of
  // the step's three times, and at its start taken from the caller when known.
  S rk4(const S& s, double t, double h, const Burn* b, double level, const V* uStart = nullptr) const {
    auto add = [](const S& x, const S& d, double k) { return S{x.r + k * d.r, x.v + k * d.v, x.m + k * d.m}; };
    V u1{}, u2{}, u4{};
    if (b) {
      u1 = uStart ? *uStart : direction(t);
      // k2 and k3 both sit at the midpoint and share u2; uStart lets predict reuse the direction
      // it already sized the thrust with.
      u2 = direction(t + h / 2);
      u4 = direction(t + h);
    }
    const S k1 = deriv(s, b, level, u1);
    const S k2 = deriv(add(s, k1, h / 2), b, level, u2);
    const S k3 = deriv(add(s, k2, h / 2), b, level, u2);
    const S k4 = deriv(add(s, k3, h), b, level, u4);
    return S{s.r + (h / 6) * (k1.r + 2 * k2.r + 2 * k3.r + k4.r), s.v + (h / 6) * (k1.v + 2 * k2.v + 2 * k3.v + k4.v),
             s.m + (h / 6) * (k1.m + 2 * k2.m + 2 * k3.m + k4.m)};
  }
};

}  // namespace detail

// Integrates the burns in order, each after its coast, until the target energy is reached or the
// propellant runs out.
Prediction predict(V r, V v, const Vehicle& veh, const Basis& B, const Steering& st, const Target& T,
                   double maxStep) {
  using detail::S;
  const detail::Flight f{veh, B, st, T.mu};
  S s{r, v, veh.mass};
  double t = 0;
  bool dropped = veh.dropMass <= 0;
  auto result = [&](const S& x, double tx, bool reached) {
    Prediction p;
    p.reached = reached;
    p.r = norm(x.r);
    p.vr = dot(x.v, x.r) / p.r;
    p.cosInc = cosInclination(x.r, x.v);
    p.energy = energyOf(x.r, x.v, T.mu);
    if (T.plane) {
      p.outR = dot(x.r, T.normal) / p.r;
      p.outV = dot(x.v, T.normal) / norm(x.v);
    }
    p.t = tx;
    p.v = norm(x.v);
    return p;
  };
  // The rocket equation over what is left: of burn i from mass m on, and the burns after it.
  auto reserveFrom = [&](int i, double m, double left) {
    double dv = 0;
    for (int k = i; k < veh.nBurns; ++k) {
      const Burn& b = veh.burn[k];
      // Later burns restart from their massAtStart less the drop mass, with full propellant; ve
      // 3000, m 10 t, left 5 t add 3000 ln 2, about 2079 m/s.
      if (k > i) {
        if (b.massAtStart > 0) m = b.massAtStart - veh.dropMass;
        left = b.propellant;
      }
      // Only a left between 0 and m counts, the range where m / (m - left) is a finite ratio above
      // 1.
      if (left > 0 && left < m) dv += b.ve * std::log(m / (m - left));
      m -= left;
    }
    return dv;
  };
  auto shed = [&]() {
    // Drop mass goes once, at the first check past dropRadius, so its timing is only as fine as
    // the step.
    if (!dropped && norm(s.r) >= veh.dropRadius) {
      s.m -= veh.dropMass;
      dropped = true;
    }
  };
  for (int i = 0; i < veh.nBurns; ++i) {
    const Burn& b = veh.burn[i];
    for (double left = b.coastBefore; left > 1e-9;) {
      const double h = std::fmin(maxStep, left);
      s = f.rk4(s, t, h, nullptr, 0);
      t += h;
      left -= h;
      shed();
    }
    // massAtStart includes the drop mass, so that mass comes off here when already shed.
    if (b.massAtStart > 0) s.m = b.massAtStart - (dropped ? veh.dropMass : 0);
    double left = b.propellant;
    double level = b.level;
    while (left > 1e-6) {
      const V u = f.direction(t);
      const double F = f.thrust(b, level, s, u);
      // A zero cap ends this burn early and the loop moves on to the next burn's coast.
      if (F <= 0) break;
      const double mdot = F / b.ve;
      // The step never runs past the end of the propellant.
      const double h = std::fmin(maxStep, left / mdot);
      const S next = f.rk4(s, t, h, &b, level, &u);
      if (energyOf(next.r, next.v, T.mu) >= T.energy) {
        // Cut-off inside this step: find where by the secant on the energy.
        double lo = 0, hi = h;
        // Errors relative to the target energy: elo is below 0 at the step start and ehi at least
        // 0 at its end, bracketing the cut-off.
        double elo = energyOf(s.r, s.v, T.mu) - T.energy, ehi = energyOf(next.r, next.v, T.mu) - T.energy;
        S at = next;
        double tc = h;
        // Up to six false-position steps, each re-integrating from s in a single rk4 step of
        // length tc and keeping the bracket.
        for (int k = 0; k < 6 && ehi - elo > 0; ++k) {
          tc = lo + (hi - lo) * (-elo) / (ehi - elo);
          at = f.rk4(s, t, tc, &b, level, &u);
          const double e = energyOf(at.r, at.v, T.mu) - T.energy;
          if (std::fabs(e) < 1e-6) break;
          if (e < 0) {
            lo = tc;
            elo = e;
          } else {
            hi = tc;
            ehi = e;
          }
        }
        Prediction p = result(at, t + tc, true);
        // Propellant at cut-off is what was left at step start less the mass spent within tc.
        p.reserve = reserveFrom(i, at.m, left - (s.m - at.m));
        return p;
      }
      level = F / b.thrust;  // a throttled engine does not throttle up again
      left -= s.m - next.m;
      s = next;
      t += h;
      shed();
    }
  }
  return result(s, t, false);
}

void residuals(const Prediction& p, const Target& T, double e[kResiduals]) {
  // 1 km of radius, 10 m/s of radial speed and 0.001 of cosine or out-of-plane share each count as
  // 1: a 2 km radius miss gives e[0] = 2.
  e[0] = (p.r - T.r) / 1000;
  e[1] = (p.vr - T.vr) / 10;
  // With a plane target the last two residuals are the out-of-plane speed and position shares;
  // without one, the inclination cosine and 0.
  e[2] = T.plane ? p.outV / 0.001 : (p.cosInc - T.cosInc) / 0.001;
  e[3] = T.plane ? p.outR / 0.001 : 0;
}

double missOf(const Prediction& p, const Target& T) {
  double e[kResiduals];
  residuals(p, T, e);
  const double m = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3];
  return p.reached ? m : 1e12 + m;
}

void coarseStart(V r, V v, const Vehicle& veh, const Basis& B, Steering& s, const Target& T) {
  const double as[] = {-1, -0.5, -0.2, 0, 0.2, 0.5, 1, 1.5, 2, 3};
  const double bs[] = {-0.03, -0.02, -0.01, -0.005, 0, 0.005, 0.01};
  // 10 x 7 = 70 extra predictions; c and d keep their incoming values, and s changes only where a
  // grid point beats its own miss.
  double best = missOf(predict(r, v, veh, B, s, T), T);
  const Steering from = s;
  for (double a : as)
    for (double b : bs) {
      Steering q = from;
      q.a = a;
      q.b = b;
      const double m = missOf(predict(r, v, veh, B, q, T), T);
      if (m < best) {
        best = m;
        s = q;
      }
    }
}

bool solveLinear(int n, double A[4][4], double b[4], double x[4]) {
  // Gaussian elimination with partial pivoting, overwriting A and b; false on a zero or non-finite
  // pivot or a non-finite unknown, leaving x partly written.
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[piv][c])) piv = r;
    if (!(std::fabs(A[piv][c]) > 0) || !std::isfinite(A[piv][c])) return false;
    for (int k = 0; k < n; ++k) std::swap(A[c][k], A[piv][k]);
    std::swap(b[c], b[piv]);
    for (int r = c + 1; r < n; ++r) {
      const double f = A[r][c] / A[c][c];
      for (int k = c; k < n; ++k) A[r][k] -= f * A[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    double v = b[r];
    for (int k = r + 1; k < n; ++k) v -= A[r][k] * x[k];
    x[r] = v / A[r][r];
    if (!std::isfinite(x[r])) return false;
  }
  return true;
}

Prediction solve(V r, V v, const Vehicle& veh, const Basis& B, Steering& s, const Target& T,
                 int iterations) {
  const double delta[4] = {1e-3, 1e-5, 1e-3, 1e-5};
  const double maxStep[4] = {0.3, 0.02, 0.05, 0.002};
  const double kLost = 400;  // miss (scaled) beyond which the coarse table is tried: 20 km or 200 m/s
  auto part = [](Steering& q, int j) -> double& { return j == 0 ? q.a : j == 1 ? q.b : j == 2 ? q.c : q.d; };
  Prediction p = predict(r, v, veh, B, s, T);
  if (missOf(p, T) - (p.reached ? 0 : 1e12) > kLost) {
    coarseStart(r, v, veh, B, s, T);
    p = predict(r, v, veh, B, s, T);
  }
  // The unknowns and the residuals they answer: all three, or in the last
  // seconds a and c against the radial speed and the plane.
  const bool terminal = p.reached && p.t < kTerminalTime;
  // In the terminal phase the rates are zeroed and the prediction redone, so the residuals below
  // belong to the law being solved.
  if (terminal && (s.b != 0 || s.d != 0)) {
    s.b = 0;
    s.d = 0;
    p = predict(r, v, veh, B, s, T);
  }
  // Pairs unknown var[i] with residual res[i]: a with radial speed, c with plane or inclination, b
  // with radius, d with out-of-plane position; n keeps the first two, three or four.
  const int var[4] = {0, 2, 1, 3}, res[4] = {1, 2, 0, 3};
  const int n = terminal ? 2 : T.plane ? 4 : 3;
  auto missSq = [&](const double e[kResiduals]) {
    double m = 0;
    for (int i = 0; i < n; ++i) m += e[res[i]] * e[res[i]];
    return m;
  };
  for (int it = 0; it < iterations; ++it) {
    double e0[kResiduals];
    residuals(p, T, e0);
    // Done when the target is reached, radial speed within 0.02 m/s and plane residual under
    // 0.001; outside the terminal phase also radius within 10 m and out-of-plane position under
    // 0.001.
    if (p.reached && (terminal || (std::fabs(e0[0]) < 0.01 && std::fabs(e0[3]) < 0.001)) &&
        std::fabs(e0[1]) < 0.002 && std::fabs(e0[2]) < 0.001)
      break;
    double J[4][4], rhs[4], d[4];
    // Forward differences: one extra prediction per unknown, each stepped by its own delta.
    for (int j = 0; j < n; ++j) {
      Steering q = s;
      part(q, var[j]) += delta[var[j]];
      double e1[kResiduals];
      residuals(predict(r, v, veh, B, q, T), T, e1);
      for (int i = 0; i < n; ++i) J[i][j] = (e1[res[i]] - e0[res[i]]) / delta[var[j]];
    }
    for (int i = 0; i < n; ++i) rhs[i] = -e0[res[i]];
    if (!solveLinear(n, J, rhs, d)) break;
    for (int j = 0; j < n; ++j) d[j] = std::fmax(-maxStep[var[j]], std::fmin(maxStep[var[j]], d[j]));
    // Halve the step while it makes the miss worse.
    const double before = missSq(e0);
    for (int k = 0; k < 4; ++k) {
      Steering q = s;
      for (int j = 0; j < n; ++j) part(q, var[j]) += d[j];
      const Prediction pq = predict(r, v, veh, B, q, T);
      double e1[kResiduals];
      residuals(pq, T, e1);
      // The fourth try, at an eighth of the clamped step, is taken whether it helps or not.
      if (missSq(e1) < before || k == 3) {
        s = q;
        p = pq;
        break;
      }
      for (int j = 0; j < n; ++j) d[j] /= 2;
    }
  }
  return p;
}

Climb climbFromPad(V r, V v, const Vehicle& veh, V downrange, double riseRadius, double handOverRadius,
                   double vAcc, bool vertical, double mu) {
  using detail::S;
  const Basis B{unit(r), downrange, cross(downrange, unit(r))};
  const Steering st;
  const detail::Flight f{veh, B, st, mu};
  auto direction = [&](const S& x, double F) {
    const double rr = norm(x.r);
    const V up = (1 / rr) * x.r;
    // Straight up when told, below riseRadius, or with no thrust to divide by.
    if (vertical || rr < riseRadius || F <= 0) return up;
    const double vr = dot(x.v, up);
    const double vh2 = dot(x.v, x.v) - vr * vr;
    // The same balance as gravityTurnPitch, without drag or the 88 degree cap, with the sine
    // clamped to +-1.
    double sinPitch = x.m * (mu / (rr * rr) + vAcc - vh2 / rr) / F;
    sinPitch = std::fmax(-1.0, std::fmin(1.0, sinPitch));
    const V dr = unit(downrange - dot(downrange, up) * up);
    return std::sqrt(1 - sinPitch * sinPitch) * dr + sinPitch * up;
  };
  auto deriv = [&](const S& x, const Burn* b, double level) {
    const double rr = norm(x.r);
    V a = (-mu / (rr * rr * rr)) * x.r;
    double mdot = 0;
    if (b) {
      const double F0 = level * b->thrust;
      // The law takes the uncapped thrust; the cap then sizes the force along that direction.
      const V u = direction(x, F0);
      const double F = f.thrust(*b, level, x, u);
      a = a + (F / x.m) * u;
      mdot = -F / b->ve;
    }
    return S{x.v, a, mdot};
  };
  auto rk4 = [&](const S& x, double h, const Burn* b, double level) {
    auto add = [](const S& y, const S& d, double k) { return S{y.r + k * d.r, y.v + k * d.v, y.m + k * d.m}; };
    const S k1 = deriv(x, b, level), k2 = deriv(add(x, k1, h / 2), b, level);
    const S k3 = deriv(add(x, k2, h / 2), b, level), k4 = deriv(add(x, k3, h), b, level);
    return S{x.r + (h / 6) * (k1.r + 2 * k2.r + 2 * k3.r + k4.r), x.v + (h / 6) * (k1.v + 2 * k2.v + 2 * k3.v + k4.v),
             x.m + (h / 6) * (k1.m + 2 * k2.m + 2 * k3.m + k4.m)};
  };
  constexpr double kStep = 0.5;  // s
  Climb c;
  S s{r, v, veh.mass};
  for (int i = 0; i < veh.nBurns; ++i) {
    const Burn& b = veh.burn[i];
    if (b.coastBefore > 0) s = rk4(s, b.coastBefore, nullptr, 0);
    if (b.massAtStart > 0) s.m = b.massAtStart;
    double left = b.propellant;
    while (left > 1e-6) {
      // At hand-over the rest of the vehicle is the current burn onwards, the first with the
      // propellant left and no preset mass or coast, so predict keeps the climbed mass.
      if (norm(s.r) >= handOverRadius) {
        c.ok = true;
        c.r = s.r;
        c.v = s.v;
        c.rest = veh;
        c.rest.mass = s.m;
        c.rest.nBurns = 0;
        for (int k = i; k < veh.nBurns; ++k) c.rest.burn[c.rest.nBurns++] = veh.burn[k];
        c.rest.burn[0].propellant = left;
        c.rest.burn[0].massAtStart = 0;
        c.rest.burn[0].coastBefore = 0;
        return c;
      }
      const double F = f.thrust(b, b.level, s, direction(s, b.level * b.thrust));
      if (F <= 0) break;
      const double h = std::fmin(kStep, left / (F / b.ve));
      const S next = rk4(s, h, &b, b.level);
      left -= s.m - next.m;
      s = next;
    }
  }
  return c;
}

Steering carryOver(const Basis& from, const Steering& s, double t, const Basis& to) {
  const V u = thrustDirection(from, s, t);
  // u's share along the new downrange; at 1e-3 or less the ratios would blow up, so s is returned
  // unchanged.
  const double along = dot(u, to.downrange);
  Steering n = s;
  if (along > 1e-3) {
    // Tangent ratios in the new frame, so the new law at its time zero points where the old one
    // did at t; b is kept.
    n.a = dot(u, to.up) / along;
    n.c = dot(u, to.normal) / along;
    // The yaw rate is about the new frame's normal: the same turn if the
    // frames' normals agree, otherwise worked out afresh by the next solution.
    if (dot(from.normal, to.normal) < 0.999) n.d = 0;
  }
  return n;
}

}  // namespace talvor::upfg
