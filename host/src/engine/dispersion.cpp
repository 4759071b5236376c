// A dispersed flight: the drawn factors put on the dispersed vessel's
// propellant resources (and on those it makes later), its empty mass and drag;
// the wind and the density profile every vessel flies through; the lift-off
// slipped on the calendar and the attitude turned as the vessel leaves the pad.
// The modules keep asking for what they set: a thruster's maximum thrust and a
// vessel's empty mass read back as given, only the physics differs.
#include <cmath>

#include "engine.h"

namespace host {

namespace {
// Directions in degrees, the difference taken the short way round.
double turnTowards(double from, double to, double f) {
  double d = std::remainder(to - from, 360.0);
  return from + d * f;
}
}  // namespace

VECTOR3 windAt(const VECTOR3& pos, double alt) {
  const std::vector<WindLevel>& levels = world().disp.wind;
  if (levels.empty() || alt > levels.back().altitude) return _V(0, 0, 0);
  double speed = levels.front().speed, from = levels.front().fromDeg;
  for (size_t i = 1; i < levels.size(); ++i) {
    const WindLevel &a = levels[i - 1], &b = levels[i];
    if (alt > b.altitude) continue;
    if (alt > a.altitude) {
      const double f = (alt - a.altitude) / (b.altitude - a.altitude);
      speed = a.speed + (b.speed - a.speed) * f;
      from = turnTowards(a.fromDeg, b.fromDeg, f);
    }
    break;
  }
  // Horizon axes of the point; the planet turns about +y, so east is (-z, 0, x).
  const VECTOR3 up = unit(pos);
  VECTOR3 east = _V(-up.z, 0, up.x), north = _V(0, 1, 0) - up * up.y;
  const double le = length(east), ln = length(north);
  if (le < 1e-12 || ln < 1e-12) return _V(0, 0, 0);  // over a pole the wind has no direction
  east = east / le;
  north = north / ln;
  const double d = from * RAD;
  return (north * std::cos(d) + east * std::sin(d)) * -speed;  // blows away from where it comes from
}

double densityFactor(double alt) {
  const DensityDispersion& d = world().disp.density;
  const double wave = d.wavelength > 0 ? d.wave * std::sin(2 * PI * alt / d.wavelength + d.phase) : 0;
  return std::max(0.0, d.scale * (1 + wave));
}

void disperseResource(Propellant* p) {
  const Dispersion& d = world().disp;
  p->thrustScale = d.thrust.of(p->number);
  p->ispScale = d.isp.of(p->number);
  const double load = d.propellant.of(p->number) / p->loadScale;  // a resource is loaded once
  p->loadScale *= load;
  p->maxmass *= load;
  p->mass *= load;
}

void turnAtLiftoff() {
  World& w = world();
  VesselImpl* v = w.liftoffPending;
  if (v->landed || v->parentLink()) return;
  v->R = mul(v->R, rotFromAngles(w.disp.liftoffAttitude));
  orthonormalise(v->R);
  w.liftoffPending = nullptr;
}

bool Simulation::disperse(const Dispersion& d, std::string* err) {
  World& w = world();
  VesselImpl* v = d.vessel.empty() ? w.focus : findVessel(d.vessel);
  if (!v) {
    *err = d.vessel.empty() ? "no focus vessel to disperse" : "no vessel \"" + d.vessel + "\" to disperse";
    return false;
  }
  const std::vector<WindLevel> wind = w.disp.wind;
  w.disp = d;
  if (d.wind.empty()) w.disp.wind = wind;  // a wind set before stays
  w.denseDispersed = d.density.scale != 1 || d.density.wave != 0;
  v->dispersed = true;
  v->dryScale = d.dryMass;
  v->dragScale = d.drag;
  for (auto& p : v->props) disperseResource(p.get());
  const VECTOR3& a = d.liftoffAttitude;
  w.liftoffPending = a.x != 0 || a.y != 0 || a.z != 0 ? v : nullptr;
  if (d.liftoffDelay != 0) setMjd(mjd() + d.liftoffDelay / 86400.0);
  for (auto& o : w.vessels) o->updateAir();  // the air changed under every vessel
  return true;
}

void Simulation::setWind(const std::vector<WindLevel>& levels) {
  World& w = world();
  w.disp.wind = levels;
  for (auto& o : w.vessels) o->updateAir();
}

}  // namespace host
