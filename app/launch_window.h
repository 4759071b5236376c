// Launch windows into a target plane: when the planet's turn carries a launch
// site through an orbital plane, which way a launch then heads, and where a
// target in that plane will be when the payload reaches its orbit.
//
// The host's gravity is a point mass: an orbital plane keeps its place among
// the stars (no drift of the node from the planet's flattening), so a window
// comes round once each time the site crosses the fixed plane, twice a
// sidereal day. Vectors are in the host's inertial frame, y along the axis.
#pragma once

#include <string>
#include <vector>

namespace talvor::launchwindow {

struct Vec {
  double x = 0, y = 0, z = 0;
};

constexpr double kMu = 3.986004418e14;  // m3/s2, the host's planet

// A site on the turning planet: where it is at the epoch and how fast it goes.
struct Site {
  Vec r, v;  // m, m/s
};

// The site's position t seconds after the epoch.
Vec siteAt(const Site& s, double t);

// Unit normal of a plane, along cross(r, v) of an orbit in it: from the
// inclination and the ascending node as the host's elements give them (rad),
// or from a state vector.
Vec planeNormal(double inc, double node);
Vec planeNormal(const Vec& r, const Vec& v);
double inclinationDeg(const Vec& n);
double nodeDeg(const Vec& n);

// Signed angle of a position out of the plane (deg, positive on the normal's side).
double planeErrorDeg(const Vec& r, const Vec& n);

// The site's latitude (deg) and whether a plane ever passes over it.
double latitudeDeg(const Site& s);
bool reaches(const Site& s, const Vec& n);

struct Opportunity {
  double t = 0;            // s after the epoch, whole seconds
  bool northbound = true;
  double azimuthDeg = 0;   // heading flown from the pad, the planet's turn allowed for
  double planeErrorDeg = 0;  // of a lift-off at t
  bool hasPhase = false;
  double phaseDeg = 0;     // target ahead of the payload at insertion (-180 to 180)
};

// Every crossing of the site through the plane in [from, from + span) seconds
// after the epoch, in time order. orbitSpeed: the target orbit's speed (m/s)
// for the azimuth.
std::vector<Opportunity> crossings(const Site& s, const Vec& n, double from, double span, double orbitSpeed);

// A free orbit flown t seconds on (point-mass gravity).
void propagate(Vec* r, Vec* v, double t);

// The pad is released this long before T-0: a lift-off in the window needs
// the countdown's zero this much after it.
constexpr double kLiftOffBeforeZero = 1.4;  // s

// Ascent the phase at insertion assumes: cut-off this long after lift-off,
// this far downrange of the site's place in the plane (as Talvor-C flies
// 3.2 t to 250 km; the other variants and loads differ by some degrees).
constexpr double kAscentS = 465;
constexpr double kDownrangeDeg = 18;

// Angle the target (r, v at the epoch) is ahead of a payload launched at t,
// at its insertion (deg, -180 to 180).
double phaseAtInsertion(const Site& s, const Vec& n, double t, Vec targetR, Vec targetV);

// UTC of an MJD, "2023-02-25 12:00:00".
std::string utcOf(double mjd);

}  // namespace talvor::launchwindow
