// Flight data of the fly command: trace rows, status lines and the summary.
#include "watch.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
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

void VesselOrder::start() {
  rank_.clear();
  next_ = 0;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) rank_[oapiGetVesselByIndex((int)i)] = next_++;
}

bool VesselOrder::change(const host::WorldChange& c) {
  if (c.kind == host::WorldChange::VesselCreated) rank_[c.vessel] = next_++;
  else if (c.kind == host::WorldChange::VesselDeleted) rank_.erase(c.vessel);
  else return false;
  return true;
}

void VesselOrder::sort(std::vector<OBJHANDLE>* handles) const {
  std::vector<std::pair<uint64_t, OBJHANDLE>> ranked;
  ranked.reserve(handles->size());
  for (OBJHANDLE h : *handles)
    if (auto it = rank_.find(h); it != rank_.end()) ranked.emplace_back(it->second, h);
  std::sort(ranked.begin(), ranked.end());
  ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
  handles->clear();
  for (const auto& r : ranked) handles->push_back(r.second);
}

FlightWatch::~FlightWatch() {
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
}

void FlightWatch::follow(host::Simulation& sim) {
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
  sim_ = &sim;
  order_.start();
  seen_.clear();
  changed_.clear();
  liftoffs_.clear();
  anyFree_ = false;
  lastFiring_ = 0;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    seen_[oapiGetVesselByIndex((int)i)];
    changed_.push_back(oapiGetVesselByIndex((int)i));
  }
  listener_ = sim.listen([this](const host::WorldChange& c) { changed(c); });
}

void FlightWatch::changed(const host::WorldChange& c) {
  if (order_.change(c)) {
    if (c.kind == host::WorldChange::VesselCreated) {
      seen_[c.vessel] = Seen{};
      changed_.push_back(c.vessel);
    } else {
      seen_.erase(c.vessel);
    }
  } else if (c.kind == host::WorldChange::Attached || c.kind == host::WorldChange::Released ||
             c.kind == host::WorldChange::Landed) {
    changed_.push_back(c.vessel);
  }
}

// A vessel as it stands at the end of a frame.
void FlightWatch::look(VESSEL* v, double simt) {
  Seen& s = seen_[v->GetHandle()];
  const char* name = v->GetName();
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
}

void FlightWatch::update(double simt) {
  if (sim_ && sim_->thrustInLastStep()) lastFiring_ = simt;
  if (changed_.empty()) return;
  // What hangs on a changed vessel changed with it: it reports its root's
  // ground contact, and whether it hangs on a standing vessel.
  for (size_t i = 0; i < changed_.size(); ++i) {
    if (!order_.knows(changed_[i])) continue;
    VESSEL* v = oapiGetVesselInterface(changed_[i]);
    for (DWORD k = 0; v && k < v->AttachmentCount(false); ++k)
      if (OBJHANDLE c = v->GetAttachmentStatus(v->GetAttachmentHandle(false, k))) changed_.push_back(c);
  }
  order_.sort(&changed_);
  for (OBJHANDLE h : changed_)
    if (VESSEL* v = oapiGetVesselInterface(h)) look(v, simt);
  changed_.clear();
}

std::vector<std::string> FlightWatch::takeLiftoffs() {
  std::vector<std::string> out;
  out.swap(liftoffs_);
  return out;
}

double FlightWatch::met(const std::string& vessel, double simt) const {
  auto it = seen_.find(oapiGetVesselByName(vessel.c_str()));
  return it == seen_.end() || !it->second.liftoff ? -1 : simt - *it->second.liftoff;
}

OwnKeys ownKeys(const host::Simulation& sim, VESSEL* v) {
  static const std::vector<std::string> keys = {"MET", "STAGE", "AP"};
  std::map<std::string, std::string> found = sim.ownKeys(v->GetHandle(), keys);
  return OwnKeys{found["MET"], found["STAGE"], found["AP"]};
}

Autopilots::~Autopilots() {
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
}

void Autopilots::follow(host::Simulation& sim) {
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
  sim_ = &sim;
  order_.start();
  keepers_.clear();
  unasked_ = sim.vessels();
  listener_ = sim.listen([this](const host::WorldChange& c) {
    if (order_.change(c) && c.kind == host::WorldChange::VesselCreated) unasked_.push_back(c.vessel);
  });
}

std::vector<std::string> Autopilots::engaged(bool all) {
  static const std::vector<std::string> key = {"AP"};
  std::vector<std::string> out;
  if (!sim_) return out;
  if (!unasked_.empty()) {
    order_.sort(&unasked_);
    for (OBJHANDLE h : unasked_)
      if (!sim_->ownKeys(h, key).empty()) keepers_.push_back(h);
    unasked_.clear();
  }
  order_.sort(&keepers_);  // drops the vessels gone
  for (OBJHANDLE h : keepers_) {
    const std::string cls = oapiGetVesselInterface(h)->GetClassName();
    if (!all && seenEngaged_.count(cls)) continue;
    std::map<std::string, std::string> found = sim_->ownKeys(h, key);
    if (std::atoi(found["AP"].c_str()) != 1) continue;
    out.push_back(cls);
    seenEngaged_[cls] = true;
  }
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
               "periapsis_m,inclination_deg,own_altitude_m,ideal_dv_ms,gravity_loss_ms,drag_loss_ms,steering_loss_ms,"
               "angle_of_attack_deg,q_alpha_pa_deg\n");
  return true;
}

void Trace::row(const host::Simulation& sim, const FlightWatch& watch, const AscentFigures& ascent) {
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
  std::fprintf(f_, "%s,", held ? fmt("%.2f", *held).c_str() : "");
  // The ascent's losses so far (from lift-off on).
  if (ascent.flown)
    std::fprintf(f_, "%.3f,%.3f,%.3f,%.3f,%.4f,%.2f\n", ascent.ideal, ascent.gravity, ascent.drag, ascent.steering,
                 ascent.alphaDeg, ascent.qAlpha);
  else
    std::fprintf(f_, ",,,,,\n");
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

// Appends x with a fixed count of decimals, as printf's %.Nf writes it (to_chars
// is as exact, and several times faster: the summary of a large world is long).
static void put(std::string& s, double x, int decimals) {
  char buf[400];  // the largest double has 309 digits
  s.append(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals).ptr);
}

void printSummary(double simt, double mjd) {
  std::printf("\nSummary at %.2f s (MJD %.6f), %u vessel(s):\n", simt, mjd, (unsigned)oapiGetVesselCount());
  std::string line;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    VESSEL* v = vesselAt(i);
    if (!v) continue;
    double lng, lat, rad;
    v->GetEquPos(lng, lat, rad);
    line.assign("  ").append(v->GetName()).append(" (").append(v->GetClassName()).append("): ");
    if (isLanded(v)) {
      line += "landed at lat ";
      put(line, lat * DEG, 4);
      line += ", lng ";
      put(line, lng * DEG, 4);
      line += " deg\n";
      std::fputs(line.c_str(), stdout);
      continue;
    }
    line += "altitude ";
    put(line, v->GetAltitude() / 1000.0, 3);
    line += " km at lat ";
    put(line, lat * DEG, 4);
    line += ", lng ";
    put(line, lng * DEG, 4);
    line += " deg, speed ";
    put(line, orbitalSpeed(v), 1);
    line += " m/s";
    ELEMENTS el;
    ORBITPARAM prm;
    v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
    double r0 = bodyRadius(v);
    if (el.e >= 1) {
      line += "; escape trajectory, periapsis ";
      put(line, (prm.PeD - r0) / 1000.0, 1);
      line += " km, inclination ";
      put(line, el.i * DEG, 3);
      line += " deg\n";
    } else if (prm.PeD < r0) {
      // A path through the ground is no orbit: say when it comes down.
      std::optional<Impact> hit = predictImpact(v);
      if (hit && hit->dt >= 1) {
        line += "; suborbital, impact in about ";
        put(line, hit->dt, 0);
        line += " s\n";
      } else {
        line += "; suborbital, comes down\n";
      }
    } else {
      line += "; orbit ";
      put(line, (prm.ApD - r0) / 1000.0, 1);
      line += " x ";
      put(line, (prm.PeD - r0) / 1000.0, 1);
      line += " km, inclination ";
      put(line, el.i * DEG, 3);
      line += " deg\n";
    }
    std::fputs(line.c_str(), stdout);
  }
}

}  // namespace talvor
