#include "launch_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace talvor::launchwindow {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180 / kPi;
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }
Vec unit(Vec a) { return (1 / norm(a)) * a; }
double clamp1(double x) { return std::max(-1.0, std::min(1.0, x)); }

// The site's distance from the axis, its angle about it at the epoch, and
// its turn rate (rad/s, signed as the angle atan2(z, x) grows).
struct Turn {
  double rh, alpha0, rate;
};
Turn turnOf(const Site& s) {
  Turn t;
  t.rh = std::hypot(s.r.x, s.r.z);
  t.alpha0 = std::atan2(s.r.z, s.r.x);
  t.rate = t.rh > 0 ? (s.r.x * s.v.z - s.r.z * s.v.x) / (t.rh * t.rh) : 0;
  return t;
}

// Heading (rad from north, east positive) of a direction d at position r.
double headingOf(Vec r, Vec d) {
  const Vec up = unit(r);
  const Vec east = unit(cross(up, {0, 1, 0}));
  const Vec north = cross(east, up);
  return std::atan2(dot(d, east), dot(d, north));
}
}  // namespace

Vec siteAt(const Site& s, double t) {
  const Turn k = turnOf(s);
  const double a = k.alpha0 + k.rate * t;
  return {k.rh * std::cos(a), s.r.y, k.rh * std::sin(a)};
}

Vec planeNormal(double inc, double node) {
  return {-std::sin(inc) * std::sin(node), -std::cos(inc), std::sin(inc) * std::cos(node)};
}
Vec planeNormal(const Vec& r, const Vec& v) { return unit(cross(r, v)); }
double inclinationDeg(const Vec& n) { return std::acos(clamp1(-n.y)) * kDeg; }
double nodeDeg(const Vec& n) {
  const double d = std::atan2(-n.x, n.z) * kDeg;
  return d < 0 ? d + 360 : d;
}

double planeErrorDeg(const Vec& r, const Vec& n) { return std::asin(clamp1(dot(unit(r), n))) * kDeg; }

double latitudeDeg(const Site& s) { return std::asin(clamp1(s.r.y / norm(s.r))) * kDeg; }

bool reaches(const Site& s, const Vec& n) {
  // The site's circle of latitude meets the plane's great circle.
  const double sinLat = s.r.y / norm(s.r), cosLat = std::sqrt(1 - sinLat * sinLat);
  return std::fabs(sinLat * n.y) <= cosLat * std::hypot(n.x, n.z);
}

std::vector<Opportunity> crossings(const Site& s, const Vec& n, double from, double span, double orbitSpeed) {
  std::vector<Opportunity> out;
  const Turn k = turnOf(s);
  if (!reaches(s, n) || k.rate == 0) return out;
  // u.n = (rh/r) A cos(alpha - psi) + (y/r) n.y, zero where cos(alpha - psi) = c.
  const double A = std::hypot(n.x, n.z), psi = std::atan2(n.z, n.x);
  const double c = clamp1(-s.r.y * n.y / (k.rh * A));
  const double period = 2 * kPi / std::fabs(k.rate);
  for (double branch : {std::acos(c), -std::acos(c)}) {
    // First time at or after `from` that the site's angle is psi + branch.
    double t = std::remainder(psi + branch - k.alpha0 - k.rate * from, 2 * kPi) / k.rate;
    if (t < 0) t += period;
    for (t += from; t < from + span; t += period) {
      Opportunity o;
      o.t = std::round(t);
      const Vec r = siteAt(s, o.t);
      o.planeErrorDeg = planeErrorDeg(r, n);
      const Vec along = unit(cross(n, unit(r)));  // the plane's way at the site
      o.northbound = along.y >= 0;
      // The pad already moves east with the planet: the heading flown is that
      // of the speed still to gain.
      const Vec padV = k.rate * Vec{-r.z, 0, r.x};
      o.azimuthDeg = headingOf(r, orbitSpeed * along - padV) * kDeg;
      if (o.azimuthDeg < 0) o.azimuthDeg += 360;
      out.push_back(o);
    }
  }
  std::sort(out.begin(), out.end(), [](const Opportunity& a, const Opportunity& b) { return a.t < b.t; });
  return out;
}

void propagate(Vec* r, Vec* v, double t) {
  auto acc = [](Vec p) { return (-kMu / std::pow(norm(p), 3)) * p; };
  const double step = 1;
  const int n = static_cast<int>(std::ceil(std::fabs(t) / step));
  const double h = n > 0 ? t / n : 0;
  for (int i = 0; i < n; ++i) {
    const Vec r0 = *r, v0 = *v;
    const Vec k1r = v0, k1v = acc(r0);
    const Vec k2r = v0 + (h / 2) * k1v, k2v = acc(r0 + (h / 2) * k1r);
    const Vec k3r = v0 + (h / 2) * k2v, k3v = acc(r0 + (h / 2) * k2r);
    const Vec k4r = v0 + h * k3v, k4v = acc(r0 + h * k3r);
    *r = r0 + (h / 6) * (k1r + 2 * k2r + 2 * k3r + k4r);
    *v = v0 + (h / 6) * (k1v + 2 * k2v + 2 * k3v + k4v);
  }
}

double phaseAtInsertion(const Site& s, const Vec& n, double t, Vec targetR, Vec targetV) {
  const Vec site = siteAt(s, t);
  // The payload: the site's place in the plane, carried downrange.
  const Vec p = unit(site - dot(site, n) * n), q = cross(n, p);
  const double a = kDownrangeDeg / kDeg;
  const Vec payload = std::cos(a) * p + std::sin(a) * q;
  propagate(&targetR, &targetV, t + kAscentS);
  return std::atan2(dot(cross(payload, targetR), n), dot(payload, targetR)) * kDeg;
}

std::string utcOf(double mjd) {
  const double unixS = (mjd - 40587.0) * 86400.0;
  const std::time_t whole = static_cast<std::time_t>(std::floor(unixS + 0.5));
  std::tm tm{};
  gmtime_r(&whole, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace talvor::launchwindow
