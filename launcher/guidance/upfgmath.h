// The arithmetic of the unified powered-flight guidance, free of any vessel.
//
// The vehicle is modelled from its actual state: its mass now and every burn
// still to come (the one under way at its present throttle, boosters, the
// stages above with their propellant and the coasts between them), throttled
// down to the acceleration limit as the real engines are. The thrust points
// along a linear-tangent law in a frame fixed at the cycle's start:
//   u(t) = unit(t_hat + (a + b t) r_hat + (c + d t) n_hat)
// with r_hat up, t_hat the downrange direction of the target plane through the
// present position and n_hat its normal; a + b t is the tangent of the thrust's
// climb and c + d t steers out of that plane. Each cycle flies the model ahead
// to the point where the orbit has the target's energy (the cut-off) and
// corrects the steering by Newton's method until the radius, the radial speed
// and the inclination there are the target's (a, b, c; d stays 0). A target
// plane (a node as well as an inclination) asks two more things of the
// cut-off, position and velocity both in the plane, and d joins in.
//
// Frames are the host's: planet-centred, inertial, y along the rotation axis.
#pragma once

#include <cmath>

namespace talvor::upfg {

struct V {
  double x = 0, y = 0, z = 0;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(double k, V a) { return {k * a.x, k * a.y, k * a.z}; }
inline double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(V a) { return std::sqrt(dot(a, a)); }
inline V unit(V a) { return (1 / norm(a)) * a; }

// One burn still to come.
struct Burn {
  double thrust = 0;       // N at full level
  double ve = 0;           // m/s exhaust velocity
  double propellant = 0;   // kg it burns
  double level = 1;        // main level it starts at
  double massAtStart = 0;  // kg at ignition; 0: what the burn before left
  double coastBefore = 0;  // s of free flight before it lights
};

struct Vehicle {
  static constexpr int kMaxBurns = 6;
  double mass = 0;         // kg now
  Burn burn[kMaxBurns];
  int nBurns = 0;
  double accelLimit = 1e9;  // m/s2 along the path, the engines throttle down to it
  double dropMass = 0;      // kg shed (the fairing) once above dropRadius
  double dropRadius = 0;    // m
  // The attitude follows the commanded direction with a lag: a first-order
  // response of time constant `lag` (s; 0: none) whose turn rate is capped at
  // `turnRate` (rad/s), starting from the direction the thrust has now.
  V pointing;
  double lag = 0;
  double turnRate = 1e9;
};

// What the cut-off must give: the energy ends the burn, and there the radius,
// radial speed and inclination (as cos i of the prograde sense) must match.
struct Target {
  double r = 0, vr = 0, energy = 0, cosInc = 1, mu = 3.986004418e14;
  // With a plane, the cut-off's position and velocity must lie in the plane
  // whose unit normal (along cross(r, v) of an orbit in it) is `normal`; cosInc
  // is then not used.
  bool plane = false;
  V normal;
};

struct Steering {
  double a = 0, b = 0, c = 0, d = 0;
};

struct Basis {
  V up, downrange, normal;
};

struct Prediction {
  bool reached = false;  // the target energy was reached before the propellant ran out
  double r = 0, vr = 0, cosInc = 0, energy = 0;
  double outR = 0, outV = 0;  // sine of the position's and the velocity's angle out of the target plane
  double t = 0;          // s from now to the cut-off (or to the last burn's end)
  double v = 0;          // m/s there
  double reserve = 0;    // m/s the propellant left at the cut-off still gives
};

// Cosine of the inclination of the orbit through r, v; prograde orbits have
// their angular momentum against +y in the host's left-handed frame.
double cosInclination(V r, V v);

double energyOf(V r, V v, double mu);

// The frame of a cycle: up at r, and the downrange direction of the plane of
// inclination inc through r, on the branch (north- or south-going) nearest the
// present velocity v.
Basis basisAt(V r, V v, double inc);

// The frame of a cycle flying into the plane of unit normal n: downrange is
// the plane's direction of motion square to the radius.
Basis basisInPlane(V r, V n);

// Unit normal of the plane of r and v, along cross(r, v).
V planeNormal(V r, V v);

V thrustDirection(const Basis& B, const Steering& s, double t);

// Flies the model from r, v with the steering s until the target energy is
// reached or the last burn ends.
Prediction predict(V r, V v, const Vehicle& veh, const Basis& B, const Steering& st, const Target& T,
                   double maxStep = 2);

// Residuals of a prediction against the target, scaled to a like size:
// km of radius, 10 m/s of radial speed, 0.001 of cos i (with a plane: 0.001
// rad of the velocity out of it, and of the position, in e[3]; else e[3] = 0).
constexpr int kResiduals = 4;
void residuals(const Prediction& p, const Target& T, double e[kResiduals]);

// How far a prediction is from the target; a burn that never reaches the
// target energy is worse than any that does. Among those the one that ends
// nearest the target's radius, radial speed and plane is best: steering for
// the most energy instead dives the vehicle into the ground.
double missOf(const Prediction& p, const Target& T);

// Far from any solution Newton's method wanders off: the climb law is then
// started again from the best of a coarse table.
void coarseStart(V r, V v, const Vehicle& veh, const Basis& B, Steering& s, const Target& T);

// Solves the n x n system A x = b (n <= 4) by elimination with partial
// pivoting; false where A is singular.
bool solveLinear(int n, double A[4][4], double b[4], double x[4]);

// Below this time to go the radius at cut-off no longer answers the steering:
// the last seconds hold a fixed direction (b = d = 0) and aim only the radial
// speed and the velocity's plane, with a and c.
constexpr double kTerminalTime = 10;  // s

// Newton corrections of s (at most `iterations`), each from a prediction and
// its finite-difference derivatives. Returns the prediction of the final s.
Prediction solve(V r, V v, const Vehicle& veh, const Basis& B, Steering& s, const Target& T,
                 int iterations);

// The climb from the pad to the hand-over as the ascent flies it, in vacuum:
// straight up to riseRadius, then pitched so that the vertical acceleration
// stays vAcc with the rest of the thrust along `downrange` (or straight up all
// the way where `vertical`). Gives the state at handOverRadius and the vehicle
// as it is there; ok false where the propellant ends first.
struct Climb {
  bool ok = false;
  V r, v;
  Vehicle rest;
};

Climb climbFromPad(V r, V v, const Vehicle& veh, V downrange, double riseRadius, double handOverRadius,
                   double vAcc, bool vertical, double mu);

// The steering of an old frame carried into a new one: the same thrust
// direction now, and the same turn rate of the climb tangent.
Steering carryOver(const Basis& from, const Steering& s, double t, const Basis& to);

}  // namespace talvor::upfg
