// The arithmetic of the ascent and insertion guidance, free of any vessel: target
// orbit figures, the launch azimuth, the gravity-turn pitch law, the burn
// integrals and one cycle of each form of powered explicit guidance. The
// launcher gathers the vessel state, calls these, and flies the result.
#pragma once

#include <cmath>

namespace talvor::peg {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = 0.017453292519943295;  // rad per degree
constexpr double kDeg = 57.29577951308232;     // degrees per rad
// Above this apogee the insertion happens at the perigee radius (not 250 km:
// a round 250 km target must still insert at its apogee).
constexpr double kInsertAtApogeeMax = 260000;  // m

// Radius at which the vehicle is put into the target orbit.
double insertionRadius(double apogee, double perigee, double R);

// Vis-viva speed on the target orbit at the insertion radius.
double targetOrbitSpeed(double apogee, double perigee, double R, double mu);

// Specific orbital energy of the target orbit.
double targetEnergy(double apogee, double perigee, double R, double mu);

// A target inclination below the site latitude cannot be flown: it becomes the
// latitude, northward.
double reachableInclination(double inc, double lat);

// Mirror a northward azimuth for a southward target; zero counts as northward.
double southwardMirror(double az, double inc);

// Launch azimuth from the pad: inc already reachable, v0 the site's own speed.
double launchAzimuth(double inc, double lat, double vTarget, double v0);

// Gravity turn: the pitch whose vertical thrust share leaves vAcc of net climb
// acceleration after gravity, centrifugal relief and the vertical drag force.
// NaN when the share is not finite (no thrust to divide by): fmin would turn
// that into the 88 degree cap, a full pitch-up from nothing.
double gravityTurnPitch(double mu, double r, double vAcc, double dragUp, double mass, double vh,
                        double thrust);

// Burn integrals of a stage (exhaust velocity ve, time constant tau) over t.
struct Integrals {
  double b0, b1, b2, c0, c1;
};

Integrals burnIntegrals(double ve, double tau, double t);

// What the guidance knows of the vehicle in one cycle.
struct Kinematics {
  double r;      // m, distance from the planet's centre
  double vr;     // m/s, radial speed
  double h;      // m2/s, angular momentum per unit mass
  double omega;  // rad/s, angular rate h / r^2
  double a0;     // m/s2, current acceleration along the path
  double dt;     // s, step length
};

// The target as the guidance sees it.
struct Target {
  double apogee, perigee;  // m altitudes
  double R, mu;
  double speed;            // targetOrbitSpeed
};

// Guidance memory carried from cycle to cycle.
struct State {
  double A = 0, B = 0, T = 500, tau = 0, rT = 0, vrT = 0;
  double A1 = 0, B1 = 0, T1 = 0, T2 = 0, dA = 0, dB = 0, omegaS = 0.001;
  double ve1 = 0, ve2 = 0, tau1 = 0, tau2 = 0, aBo = 0, a2 = 0;
  double T2nom = 0;
  double pitchCmd = std::nan("");  // rad; NaN until a pitch has been worked out
};

// Gravity less centrifugal relief at radius r with angular rate w.
double netGravity(double mu, double r, double w);

// Pitch of a radial thrust share x, saturated at +-limit. A share that is not
// finite (a solution that broke down, or no acceleration to divide by) is no
// pitch at all: NaN, never the saturated full pitch-up.
double pitchOfShare(double x, double limit);

// A new pitch command from the radial thrust share x; false (and pitchCmd left
// at the last good one) when x gives no pitch.
bool commandPitch(State& s, double x, double limit);

// One single-stage cycle after the state update: time to go, target radius
// and radial speed, the steering coefficients A, B and the pitch command.
// s.tau must hold ve / a0 of this cycle. False when this cycle gives no new
// pitch command.
bool singleStageCycle(State& s, const Kinematics& k, const Target& t, double ve);

// One two-stage cycle after the model refresh: looks through the staging event
// to the following stage. s.T1 must hold the current stage's burn time left and
// s.T2 the following stage's nominal burn when it is not to be estimated.
// The target radius stays in s.rT for the next single-stage cycle. False when
// this cycle gives no new pitch command.
bool twoStageCycle(State& s, const Kinematics& k, const Target& t, bool estimateT2);

// The coefficients are in range (a non-finite value is not).
bool converged(double a);

}  // namespace talvor::peg
