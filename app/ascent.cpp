/*
 * Accumulates the focus vessel's ascent losses one simulation step at a time. before() saves
 * position, velocity, attitude, mass and time while the vessel flies free, and after() measures
 * the step against that snapshot. The first free vessel seen is latched as the one tracked. The
 * figures from the last step with thrust are kept as the cut-off figures that iniText writes.
 */
#include "ascent.h"

#include <cmath>
#include <cstdio>

namespace talvor {

namespace {
constexpr double kG = 6.67430e-11;  // m3/(kg s2)

// False when bit 0 of the flight status is set, or when any attachment counted with true reports a
// nonzero status.
bool flyingFree(VESSEL* v) {
  if (v->GetFlightStatus() & 1) return false;
  for (DWORD k = 0; k < v->AttachmentCount(true); ++k)
    if (v->GetAttachmentStatus(v->GetAttachmentHandle(true, k))) return false;
  return true;
}
}  // namespace

void AscentLosses::before(VESSEL* v, double simt) {
  // Once a vessel is latched, any other vessel leaves free_ false, so the matching after() does
  // nothing.
  free_ = v && (!vessel_ || v->GetHandle() == vessel_) && flyingFree(v);
  if (!free_) return;
  v->GetGlobalPos(pos_);
  v->GetGlobalVel(vel_);
  v->GetRotationMatrix(R_);
  mass_ = v->GetMass();
  t_ = simt;
  if (!vessel_) {  // lift-off: the losses count from here
    vessel_ = v->GetHandle();
    speed0_ = length(vel_);
    now_.flown = true;
    now_.liftoff = simt;
  }
}

void AscentLosses::after(VESSEL* v, double simt) {
  if (!free_ || !v || v->GetHandle() != vessel_) return;
  const double dt = simt - t_;
  VECTOR3 pos, vel;
  v->GetGlobalPos(pos);
  v->GetGlobalVel(vel);
  // The step's forces were held in the vessel frame of its start, while the
  // propellant burnt at a steady rate: the integral of dt / m over the step.
  double mdot = 0;
  for (DWORD k = 0; k < v->GetPropellantCount(); ++k) mdot += v->GetPropellantFlowrate(v->GetPropellantHandleByIndex(k));
  const double burnt = mdot * dt;
  // With mass falling linearly from m0, the integral of dt/m is ln(m0/(m0-burnt))/mdot; for
  // example, m0=1000 kg, mdot=10 kg/s and dt=1 s give 0.0010050 against dt/m=0.0010. Negligible,
  // negative or whole-mass burns fall back to dt/mass.
  const double perMass = burnt > 1e-9 * mass_ && burnt < mass_ ? std::log(mass_ / (mass_ - burnt)) / mdot : dt / mass_;
  VECTOR3 T, D, L;
  v->GetThrustVector(T);
  v->GetDragVector(D);
  v->GetLiftVector(L);
  T = mul(R_, T);
  // Drag and lift are turned into the global frame with the attitude saved at the step's start.
  const VECTOR3 A = mul(R_, D + L);
  const VECTOR3 mid = vel_ + vel;
  if (length(mid) > 1e-9) {
    const VECTOR3 u = unit(mid);  // the direction of flight over the step
    OBJHANDLE ref = v->GetGravityRef();
    VECTOR3 centre;
    oapiGetGlobalPos(ref, &centre);
    const VECTOR3 r = (pos_ + pos) * 0.5 - centre;
    const double rl = length(r);
    const VECTOR3 g = r * (-kG * oapiGetMass(ref) / (rl * rl * rl));
    const double thrust = length(T);
    now_.ideal += thrust * perMass;
    // Thrust at 10 degrees off the flight direction loses 1-cos10, about 1.5 percent of it, each
    // step.
    now_.steering += (thrust - dotp(T, u)) * perMass;
    now_.drag -= dotp(A, u) * perMass;
    // Gravity's acceleration does not depend on mass, so it uses plain dt.
    now_.gravity -= dotp(g, u) * dt;
  }
  now_.gained = length(vel) - speed0_;
  VECTOR3 air;
  v->GetAirspeedVector(FRAME_LOCAL, air);
  const double la = length(air), q = v->GetDynPressure();
  // The angle is between the local airspeed and the vessel's z axis, with the cosine clamped for
  // acos and 0 below 1e-6 m/s.
  now_.alphaDeg = la > 1e-6 ? std::acos(std::max(-1.0, std::min(1.0, air.z / la))) * DEG : 0;
  now_.qAlpha = q * now_.alphaDeg;
  if (q > now_.maxQ) now_.maxQ = q, now_.maxQTime = simt;
  if (now_.qAlpha > now_.maxQAlpha) now_.maxQAlpha = now_.qAlpha, now_.maxQAlphaTime = simt;
  if (length(T) > 0) {
    powered_ = true;
    cutoff_ = now_;
  }
}

std::string AscentLosses::iniText() const {
  const AscentFigures& f = atCutoff();
  if (!f.flown) return "";
  std::string out;
  char buf[96];
  for (auto [key, value] : {std::pair{"liftoff_time_s", f.liftoff}, {"ideal_dv_ms", f.ideal}, {"gravity_loss_ms", f.gravity},
                            {"drag_loss_ms", f.drag}, {"steering_loss_ms", f.steering}, {"velocity_gained_ms", f.gained},
                            {"max_q_pa", f.maxQ}, {"max_q_time_s", f.maxQTime}, {"max_q_alpha_pa_deg", f.maxQAlpha},
                            {"max_q_alpha_time_s", f.maxQAlphaTime}}) {
    std::snprintf(buf, sizeof buf, "%s = %.3f\n", key, value);
    out += buf;
  }
  return out;
}

}  // namespace talvor
