// Flight data of the fly command: trace rows, status lines and the summary.
#include "watch.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "csv.h"
#include "eventlog.h"

namespace talvor {

namespace {

VESSEL* vesselAt(DWORD i) { return oapiGetVesselInterface(oapiGetVesselByIndex((int)i)); }

bool isLanded(VESSEL* v) { return (v->GetFlightStatus() & 1) != 0; }

double orbitalSpeed(VESSEL* v) {
  VECTOR3 vel;
  v->GetRelativeVel(v->GetGravityRef(), vel);
  return length(vel);
}

// The planet's radius where the vessel is: distance from the centre less altitude.
double bodyRadius(VESSEL* v) {
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  return rad - v->GetAltitude();
}

std::string fmt(const char* f, double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, x);
  return buf;
}

// The vessel this one hangs on, if any.
VESSEL* parentOf(VESSEL* v) {
  for (DWORD i = 0; i < v->AttachmentCount(true); ++i)
    if (OBJHANDLE p = v->GetAttachmentStatus(v->GetAttachmentHandle(true, i))) return oapiGetVesselInterface(p);
  return nullptr;
}

constexpr double kGravConst = 6.67430e-11;  // m3/(kg s2)

// Where a body falling through the given state (inertial position and velocity
// relative to the planet's centre, m and m/s) meets the sphere of radius
// `surface`, in vacuum: the time from now and the latitude and longitude on the
// rotating planet, given the vessel's present latitude and longitude (rad).
// False when the path does not come down (an orbit or an escape).
bool pathImpact(const VECTOR3& pos, const VECTOR3& vel, double mu, double surface, double latNow, double lngNow,
                double rotationRate, Impact* out) {
  const double r = length(pos);
  if (r <= surface) {
    *out = {0, latNow, lngNow};
    return true;
  }
  const VECTOR3 h = crossp(pos, vel);
  const VECTOR3 ev = crossp(vel, h) / mu - pos / r;
  const double e = length(ev), p = dotp(h, h) / mu;
  if (e < 1e-9 || e >= 1 || p / (1 + e) >= surface) return false;
  const VECTOR3 P = ev / e, Q = unit(crossp(h, P));
  const double two_pi = 2 * PI;
  auto wrap = [two_pi](double a) { return a - two_pi * std::floor(a / two_pi); };
  const double nu0 = wrap(std::atan2(dotp(pos, Q), dotp(pos, P)));
  // The surface is crossed going up at +nuS and coming down at -nuS.
  const double nuS = std::acos(std::clamp((p / surface - 1) / e, -1.0, 1.0));
  const double nuDown = two_pi - nuS;
  auto meanAnomaly = [e](double nu) {
    double E = std::atan2(std::sqrt(1 - e * e) * std::sin(nu), e + std::cos(nu));
    return E - e * std::sin(E);
  };
  const double a = p / (1 - e * e), n = std::sqrt(mu / (a * a * a));
  const double dt = wrap(meanAnomaly(nuDown) - meanAnomaly(nu0)) / n;
  const VECTOR3 hit = (P * std::cos(nuDown) + Q * std::sin(nuDown)) * surface;
  // The planet turns under the path: longitude is the inertial angle less the
  // planet's turn, which the present position gives.
  const double turnNow = std::atan2(pos.z, pos.x) - lngNow;
  double lng = wrap(std::atan2(hit.z, hit.x) - turnNow - rotationRate * dt + PI) - PI;
  *out = {dt, std::asin(std::clamp(hit.y / surface, -1.0, 1.0)), lng};
  return true;
}

}  // namespace

std::optional<Impact> predictImpact(VESSEL* v) {
  if (isLanded(v)) return std::nullopt;
  const OBJHANDLE ref = v->GetGravityRef();
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  VECTOR3 pos, vel;
  v->GetRelativePos(ref, pos);
  v->GetRelativeVel(ref, vel);
  Impact hit;
  if (!pathImpact(pos, vel, kGravConst * oapiGetMass(ref), bodyRadius(v), lat, lng, 2 * PI / oapiGetPlanetPeriod(ref),
                  &hit))
    return std::nullopt;
  return hit;
}

std::optional<double> heldAltitude(VESSEL* v) {
  VESSEL* root = parentOf(v);
  if (!root) return std::nullopt;
  for (int depth = 0; depth < 64; ++depth) {  // a chain of attachments, never a loop
    VESSEL* up = parentOf(root);
    if (!up) break;
    root = up;
  }
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  return rad - bodyRadius(root);
}

void FlightWatch::update(double simt) {
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    VESSEL* v = vesselAt(i);
    if (!v) continue;
    const char* name = v->GetName();
    auto it = seen_.find(std::string_view(name));
    if (it == seen_.end()) it = seen_.emplace(name, Seen{}).first;
    Seen& s = it->second;
    // Lift-off: a vessel that hung on a landed vessel (its pad) is set free.
    VESSEL* parent = parentOf(v);
    if (parent && !parentOf(parent) && isLanded(parent)) {
      if (s.heldBy != parent->GetName()) s.heldBy = parent->GetName();
    } else {
      if (!parent && !s.heldBy.empty()) liftoffs_.push_back(std::string(name) + ": released from " + s.heldBy);
      s.heldBy.clear();
    }
    bool landed = isLanded(v);
    if (landed) s.liftoff.reset();
    else if (s.landed) s.liftoff = simt;
    s.landed = landed;
    if (!landed) anyFree_ = true;
    VECTOR3 thrust;
    v->GetThrustVector(thrust);
    if (length(thrust) > 0) lastFiring_ = simt;
  }
}

std::vector<std::string> FlightWatch::takeLiftoffs() {
  std::vector<std::string> out;
  out.swap(liftoffs_);
  return out;
}

double FlightWatch::met(const std::string& vessel, double simt) const {
  auto it = seen_.find(vessel);
  return it == seen_.end() || !it->second.liftoff ? -1 : simt - *it->second.liftoff;
}

OwnKeys ownKeys(const host::Simulation& sim, VESSEL* v) {
  static const std::vector<std::string> keys = {"MET", "STAGE", "AP"};
  std::map<std::string, std::string> found = sim.ownKeys(v->GetHandle(), keys);
  return OwnKeys{found["MET"], found["STAGE"], found["AP"]};
}

std::vector<std::string> autopilotsEngaged(const host::Simulation& sim) {
  std::vector<std::string> out;
  for (OBJHANDLE h : sim.vessels())
    if (VESSEL* v = oapiGetVesselInterface(h); v && std::atoi(ownKeys(sim, v).autopilot.c_str()) == 1)
      out.push_back(v->GetClassName());
  return out;
}

// Mission time: the vessel's own clock where it keeps one, else the time since
// it last left the ground; empty when neither is known.
static std::string missionTime(const OwnKeys& k, const FlightWatch& watch, VESSEL* v, double simt) {
  if (!k.met.empty()) return fmt("%.3f", std::atof(k.met.c_str()));
  double met = watch.met(v->GetName(), simt);
  return met >= 0 ? fmt("%.3f", met) : "";
}

bool Trace::open(const std::string& path, std::string* err) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!file_.open(path, err)) {
    *err = "cannot write the trace: " + *err;
    return false;
  }
  f_ = file_.stream();
  std::fprintf(f_,
               "time_s,met_s,vessel,class,stage,altitude_m,surface_speed_ms,orbital_speed_ms,pitch_deg,heading_deg,"
               "mass_kg,main_throttle,dynamic_pressure_pa,mach,acceleration_ms2,latitude_deg,longitude_deg,apoapsis_m,"
               "periapsis_m,inclination_deg,own_altitude_m\n");
  return true;
}

void Trace::row(const host::Simulation& sim, const FlightWatch& watch) {
  VESSEL* v = oapiGetFocusInterface();
  if (!f_ || !v) return;
  double simt = sim.simTime();
  OwnKeys k = ownKeys(sim, v);
  std::fprintf(f_, "%.3f,%s,%s,%s,%s,%.2f,%.3f,%.3f,%.4f,%.4f,%.3f,%.4f,%.2f,%.4f,", simt,
               missionTime(k, watch, v, simt).c_str(), csv::quote(v->GetName()).c_str(),
               csv::quote(v->GetClassName()).c_str(), csv::quote(k.stage).c_str(),
               v->GetAltitude(), v->GetAirspeed(), orbitalSpeed(v), v->GetPitch() * DEG, host::vesselHeading(v) * DEG,
               v->GetMass(), v->GetThrusterGroupLevel(THGROUP_MAIN), v->GetDynPressure(), v->GetMachNumber());
  // The acceleration felt on board: thrust, drag and lift, without gravity
  // (and without the ground's support while landed).
  VECTOR3 thrust, drag, lift;
  v->GetThrustVector(thrust);
  v->GetDragVector(drag);
  v->GetLiftVector(lift);
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  std::fprintf(f_, "%.4f,%.5f,%.5f,", length(thrust + drag + lift) / v->GetMass(), lat * DEG, lng * DEG);
  // The orbit through the present state; empty on an escape path.
  ELEMENTS el;
  ORBITPARAM prm;
  v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
  const double r0 = rad - v->GetAltitude();
  if (el.e < 1) std::fprintf(f_, "%.1f,%.1f,%.4f,", prm.ApD - r0, prm.PeD - r0, el.i * DEG);
  else std::fprintf(f_, ",,%.4f,", el.i * DEG);
  // While it hangs on another vessel, altitude_m is that vessel's (a launcher
  // on its pad reads the pad's); this is the vessel's own.
  const std::optional<double> held = heldAltitude(v);
  std::fprintf(f_, "%s\n", held ? fmt("%.2f", *held).c_str() : "");
}

bool Trace::finish(std::string* err) {
  if (!f_) return true;
  f_ = nullptr;
  if (!file_.commit(err)) {
    *err = "cannot write the trace: " + *err;
    return false;
  }
  return true;
}

std::string statusLine(const host::Simulation& sim, const FlightWatch& watch) {
  VESSEL* v = oapiGetFocusInterface();
  double simt = sim.simTime();
  char buf[320];
  if (!v) {
    std::snprintf(buf, sizeof buf, "[%9.2f] status   no vessel in focus", simt);
    return buf;
  }
  OwnKeys k = ownKeys(sim, v);
  std::string clock = missionTime(k, watch, v, simt), where;
  if (!clock.empty()) where += "MET " + fmt("%.0f", std::atof(clock.c_str())) + " s, ";
  if (!k.stage.empty()) where += "stage " + k.stage + ", ";
  std::snprintf(buf, sizeof buf, "[%9.2f] status   %s: %saltitude %.3f km, orbital speed %.1f m/s, mass %.0f kg",
                simt, v->GetName(), where.c_str(), v->GetAltitude() / 1000.0, orbitalSpeed(v), v->GetMass());
  std::string line = buf;
  if (std::optional<double> held = heldAltitude(v))
    line += " (hangs on " + std::string(parentOf(v)->GetName()) + ", own altitude " + fmt("%.1f", *held) + " m)";
  return line;
}

void printSummary(double simt, double mjd) {
  std::printf("\nSummary at %.2f s (MJD %.6f), %u vessel(s):\n", simt, mjd, (unsigned)oapiGetVesselCount());
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    VESSEL* v = vesselAt(i);
    if (!v) continue;
    double lng, lat, rad;
    v->GetEquPos(lng, lat, rad);
    std::printf("  %s (%s): ", v->GetName(), v->GetClassName());
    if (isLanded(v)) {
      std::printf("landed at lat %.4f, lng %.4f deg\n", lat * DEG, lng * DEG);
      continue;
    }
    std::printf("altitude %.3f km at lat %.4f, lng %.4f deg, speed %.1f m/s", v->GetAltitude() / 1000.0,
                lat * DEG, lng * DEG, orbitalSpeed(v));
    ELEMENTS el;
    ORBITPARAM prm;
    v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
    double r0 = bodyRadius(v);
    if (el.e >= 1) {
      std::printf("; escape trajectory, periapsis %.1f km, inclination %.3f deg\n", (prm.PeD - r0) / 1000.0,
                  el.i * DEG);
    } else if (prm.PeD < r0) {
      // A path through the ground is no orbit: say when it comes down.
      std::optional<Impact> hit = predictImpact(v);
      if (hit && hit->dt >= 1) std::printf("; suborbital, impact in about %.0f s\n", hit->dt);
      else std::printf("; suborbital, comes down\n");
    } else {
      std::printf("; orbit %.1f x %.1f km, inclination %.3f deg\n", (prm.ApD - r0) / 1000.0, (prm.PeD - r0) / 1000.0,
                  el.i * DEG);
    }
  }
}

}  // namespace talvor
