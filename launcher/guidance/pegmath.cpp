// The ascent and insertion guidance's arithmetic (declared and explained in its header).
#include "guidance/pegmath.h"

#include <cmath>

namespace talvor::peg {

// Altitude of apogee up to kInsertAtApogeeMax, else of perigee, added to R: apogee 250 km and
// perigee 200 km insert at R + 250 km, while apogee 400 km inserts at R + 200 km.
double insertionRadius(double apogee, double perigee, double R) {
  return R + (apogee <= kInsertAtApogeeMax ? apogee : perigee);
}

double targetOrbitSpeed(double apogee, double perigee, double R, double mu) {
  const double r = insertionRadius(apogee, perigee, R);
  const double a = (apogee + perigee + 2 * R) * 0.5;
  return std::sqrt(mu * (2 / r - 1 / a));
}

double targetEnergy(double apogee, double perigee, double R, double mu) {
  const double e = (apogee - perigee) / (apogee + perigee + 2 * R);
  // ra / (1 + e) with e = (ra - rp) / (ra + rp) reduces to (ra + rp) / 2, the same semi-major axis
  // targetOrbitSpeed uses.
  const double a = (R + apogee) / (1 + e);
  return -mu / (2 * a);
}

double reachableInclination(double inc, double lat) {
  // Only magnitudes are compared: inc -10 degrees at latitude 28 gives +28 degrees, while inc -40
  // degrees comes back unchanged.
  return std::fabs(inc) < std::fabs(lat) ? std::fabs(lat) : inc;
}

double southwardMirror(double az, double inc) {
  const double sign = inc < 0 ? -1.0 : 1.0;
  // Sign 1 leaves az alone; sign -1 gives az + 2(90 deg - az) = 180 deg - az, so 40 degrees
  // becomes 140.
  return az + (1 - sign) * (90 * kRad - az);
}

double launchAzimuth(double inc, double lat, double vTarget, double v0) {
  const double beta = std::asin(std::cos(inc) / std::cos(lat));
  // The site's eastward speed v0 comes off the east component vTarget sin beta, leaving the
  // azimuth of the speed still to be gained; beta comes from cos inc = cos lat sin beta, kept
  // within range by a reachable inc.
  const double az = std::atan2(vTarget * std::sin(beta) - v0, vTarget * std::cos(beta));
  return southwardMirror(az, inc);
}

double gravityTurnPitch(double mu, double r, double vAcc, double dragUp, double mass, double vh,
                        double thrust) {
  const double aReq = mu / (r * r) + vAcc - dragUp / mass - vh * vh / r;
  double s = mass * aReq / thrust;
  if (!std::isfinite(s)) return std::nan("");
  // A share past 1 in size becomes +-1: s = 1.3 gives asin 1 = 90 degrees, which the 88 degree cap
  // then lowers.
  if (std::fabs(s) > 1) s = s / std::fabs(s);
  return std::fmin(std::asin(s), 88 * kRad);
}

Integrals burnIntegrals(double ve, double tau, double t) {
  Integrals I;
  // b0 is the rocket-equation speed gained in t, which must stay below tau for a finite log: ve
  // 3000, tau 300, t 150 give 3000 ln 2, about 2079 m/s.
  I.b0 = -ve * std::log(1 - t / tau);
  I.b1 = I.b0 * tau - ve * t;
  I.b2 = I.b1 * tau - ve * t * t / 2;
  I.c0 = I.b0 * t - I.b1;
  I.c1 = I.c0 * tau - ve * t * t / 2;
  return I;
}

double netGravity(double mu, double r, double w) { return mu / (r * r) - w * w * r; }

double pitchOfShare(double x, double limit) {
  if (!std::isfinite(x)) return std::nan("");
  // With limit 50 degrees, sin is about 0.766, so x = 0.9 saturates to 50 degrees and x = -0.9 to
  // -50.
  return std::fabs(x) < std::sin(limit) ? std::asin(x) : (x < 0 ? -limit : limit);
}

bool commandPitch(State& s, double x, double limit) {
  const double pitch = pitchOfShare(x, limit);
  if (std::isnan(pitch)) return false;
  s.pitchCmd = pitch;
  return true;
}

bool singleStageCycle(State& s, const Kinematics& k, const Target& t, double ve) {
  const double ra = t.R + t.apogee, rp = t.R + t.perigee;
  const double e = (ra - rp) / (ra + rp);
  // Mean radius uses the target radius left by the previous cycle, since s.rT is renewed only
  // below.
  const double rbar = (k.r + s.rT) / 2;
  const double nu = t.apogee <= kInsertAtApogeeMax ? kPi : 0.0;
  // Semi-latus rectum rp(1 + e); e == 1 gives 2 rp directly instead of dividing by zero.
  const double p = e == 1 ? 2 * rp : rp / (1 - e) * (1 - e * e);
  const double hT = std::sqrt(t.mu * p);
  const double dv = (hT - k.h) / rbar;
  s.T = s.tau * (1 - std::exp(-dv / ve));
  s.rT = p / (1 + e * std::cos(nu));
  s.vrT = std::sqrt(t.mu / p) * e * std::sin(nu);

  const Integrals I = burnIntegrals(ve, s.tau, s.T);
  const double dvr = s.vrT - k.vr;
  const double dr = s.rT - k.r - k.vr * s.T;
  // Cramer's rule on b0 A + b1 B = dvr and c0 A + c1 B = dr; a zero D yields a non-finite share,
  // so commandPitch returns false.
  const double D = I.b0 * I.c1 - I.b1 * I.c0;
  s.A = (I.c1 * dvr - I.b1 * dr) / D;
  s.B = (I.b0 * dr - I.c0 * dvr) / D;
  const double x = s.A + s.B * k.dt + netGravity(t.mu, k.r, k.omega) / k.a0;
  return commandPitch(s, x, 50 * kRad);
}

bool twoStageCycle(State& s, const Kinematics& k, const Target& t, bool estimateT2) {
  s.A1 += s.B1 * k.dt;
  s.rT = insertionRadius(t.apogee, t.perigee, t.R);
  const double rT = s.rT;
  const double T1 = s.T1;
  const Integrals I1 = burnIntegrals(s.ve1, s.tau1, T1);
  const double vrS = k.vr + I1.b0 * s.A1 + I1.b1 * s.B1;
  const double rS = k.r + k.vr * T1 + I1.c0 * s.A1 + I1.c1 * s.B1;
  const double fr = s.A1 + netGravity(t.mu, k.r, k.omega) / k.a0;
  // The staging share uses the omegaS of the previous cycle, which is renewed only below.
  const double frT = s.A1 + s.B1 * T1 + netGravity(t.mu, rS, s.omegaS) / s.aBo;
  const double frDot = (frT - fr) / T1;
  const double fth = 1 - fr * fr / 2, fthDot = -fr * frDot, fthDdot = -frDot * frDot / 2;
  const double dh1 = ((k.r + rT) / 2) * (fth * I1.b0 + fthDot * I1.b1 + fthDdot * I1.b2);
  const double hS = k.h + dh1;
  s.omegaS = hS / (rS * rS);
  const double gS = netGravity(t.mu, rS, s.omegaS);
  const double invA = 1 / s.aBo - 1 / s.a2;
  s.dA = gS * invA;
  s.dB = invA * (3 * s.omegaS * s.omegaS - 2 * t.mu / (rS * rS * rS)) * vrS - (1 / s.ve1 - 1 / s.ve2) * gS;
  const double hT = t.speed * rT;
  const double dv2 = (hT - hS) / ((rT + rS) / 2);
  if (estimateT2) s.T2 = s.tau2 * (1 - std::exp(-dv2 / s.ve2));
  const double T2 = s.T2;

  const Integrals I2 = burnIntegrals(s.ve2, s.tau2, T2);
  // L, J, S and Q join both stages' integrals, the second shifted by T1, into one 2x2 system for
  // A1 and B1.
  const double L = I1.b0 + I2.b0;
  const double J = I1.b1 + I2.b1 + I2.b0 * T1;
  const double S = I1.c0 + I2.c0 + I1.b0 * T2;
  const double Q = I1.c1 + I1.b1 * T2 + I2.c0 * T1 + I2.c1;
  const double K1 = s.vrT - k.vr - I2.b0 * s.dA - I2.b1 * s.dB;
  const double K2 = rT - k.r - k.vr * (T1 + T2) - I2.c0 * s.dA - I2.c1 * s.dB;
  const double D = L * Q - J * S;
  s.A1 = (Q * K1 - J * K2) / D;
  s.B1 = (L * K2 - S * K1) / D;
  const double x = s.A1 + netGravity(t.mu, k.r, k.omega) / k.a0;
  return commandPitch(s, x, 40 * kRad);
}

bool converged(double a) { return a > -10 && a < 10; }

}  // namespace talvor::peg
