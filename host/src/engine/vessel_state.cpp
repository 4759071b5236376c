// VESSEL: state, flight data, force queries, frame conversions, navigation
// modes. A child reports its root's status, altitude, pitch and bank.
#include <algorithm>
#include <cmath>

#include "engine.h"

using namespace host;

namespace {
// Local horizon basis of a vessel's position, in global coordinates: east, up, north.
void horizonBasis(const VesselImpl* v, VECTOR3& east, VECTOR3& up, VECTOR3& north) {
  // Copies the three unit vectors out of the cache that horizonOf fills, so repeated callers in
  // one step share one computation.
  const Geo& g = horizonOf(v);
  east = g.east;
  up = g.up;
  north = g.north;
}

// The z component of the vessel-frame up direction is the sine of the nose's elevation above the
// horizon. The clamp keeps a rounding overshoot past ±1 from turning asin into NaN.
double pitchOf(const VesselImpl* v) { return std::asin(std::clamp(v->localUp().z, -1.0, 1.0)); }
double bankOf(const VesselImpl* v) {
  VECTOR3 u = v->localUp();
  // Angle of up, projected onto the vessel's x-y plane, measured from the y axis. Up along +y
  // gives 0; up along +x gives π/2.
  return std::atan2(u.x, u.y);
}
double headingOf(const VesselImpl* v) {
  VECTOR3 e, u, n;
  horizonBasis(v, e, u, n);
  VECTOR3 nose = mul(v->R, _V(0, 0, 1));
  // Heading runs clockwise from north toward east. A nose pointing due east gives atan2(1, 0) =
  // π/2.
  double h = std::atan2(dotp(nose, e), dotp(nose, n));
  // Maps atan2's (-π, π] onto [0, 2π). For example, -π/2 (west) becomes 3π/2.
  return h < 0 ? h + 2 * PI : h;
}
}  // namespace

namespace host {

const Geo& geoOf(const VesselImpl* v) {
  const double angle = planetAngle();
  Geo& g = v->geo;
  // The cache is keyed on the exact bits of the position and the planet angle, so any change, even
  // in the last digit, forces a recompute.
  if (!g.set || !sameBits(g.pos.data, v->pos.data) || !sameBits(g.angle, angle)) {
    g.pos = v->pos;
    g.angle = angle;
    g.P = planet::rot(angle);
    // A vessel that stands, or hangs on one that does, is where its fixed place
    // on the surface says: back through the planet's rotation its latitude
    // would flicker in the last digit from frame to frame.
    VECTOR3 p;
    if (const VesselImpl* root = v->root(); root->landed) {
      MATRIX3 M;
      VECTOR3 rel;
      // rel is the vessel's offset in its root's frame. Rotating it by the root's stored surface
      // attitude and adding the stored surface point gives a planet-fixed position without going
      // through the current planet rotation.
      offsetInRoot(v, M, rel);
      p = root->surfPos + mul(root->surfR, rel);
    } else {
      // tmul applies the transpose of P, taking the global position into the planet-fixed frame,
      // whose y axis is the polar axis.
      p = tmul(g.P, v->pos);
    }
    g.radius = length(p);
    g.lng = std::atan2(p.z, p.x);
    // An exact zero radius divides by zero here; GetEquPos reports latitude 0 in that case.
    g.lat = std::asin(std::clamp(p.y / g.radius, -1.0, 1.0));
    g.set = true;
    // A new place invalidates the horizon vectors, so horizonOf rebuilds them from the new
    // latitude and longitude.
    g.haveBasis = false;
  }
  return g;
}

const Geo& horizonOf(const VesselImpl* v) {
  const Geo& c = geoOf(v);
  Geo& g = v->geo;
  if (!g.haveBasis) {
    double cl = std::cos(c.lat), sl = std::sin(c.lat), cg = std::cos(c.lng), sg = std::sin(c.lng);
    // up is the radial unit vector, north its derivative with respect to latitude, and east its
    // derivative with respect to longitude divided by cos(lat). All three are built in the planet
    // frame and turned to global by P. At lat = lng = 0 they are (1,0,0), (0,1,0) and (0,0,1)
    // before P.
    g.up = mul(c.P, _V(cl * cg, sl, cl * sg));
    g.north = mul(c.P, _V(-sl * cg, cl, -sl * sg));
    g.east = mul(c.P, _V(-sg, 0, cg));
    g.haveBasis = true;
  }
  return g;
}

}  // namespace host

void VESSEL::GetStatusEx(void* status) const {
  auto* vs = static_cast<VESSELSTATUS2*>(status);
  if (!vs) return;
  const VesselImpl* v = vimpl_;
  vs->rbody = earth();
  vs->base = nullptr;
  vs->port = 0;
  // Status 1 means landed, taken from the root, so an attached child reports its carrier's
  // contact.
  vs->status = v->root()->landed ? 1 : 0;
  vs->rpos = v->pos;
  vs->rvel = v->vel;
  vs->vrot = v->omega;
  vs->arot = anglesFromRot(v->R);
  double lng, lat, rad;
  GetEquPos(lng, lat, rad);
  vs->surf_lng = lng;
  vs->surf_lat = lat;
  vs->surf_hdg = headingOf(v);
  if (vs->flag & VS_FUELLIST) {  // the caller asked for a list it must free: not offered
    vs->nfuel = 0;
    vs->fuel = nullptr;
  }
  if (vs->flag & VS_THRUSTLIST) {
    vs->nthruster = 0;
    vs->thruster = nullptr;
  }
  // The flag goes back with no request bits, so the caller sees that no fuel or thruster list was
  // filled.
  vs->flag = 0;
}

void VESSEL::DefSetStateEx(const void* status) const {
  const auto* vs = static_cast<const VESSELSTATUS2*>(status);
  if (!vs) return;
  VesselImpl* v = vimpl_;
  // A landed status places the vessel only from surface longitude, latitude and heading; rpos,
  // rvel, arot and vrot are then ignored.
  if (vs->status == 1) {
    v->setLanded(vs->surf_lng, vs->surf_lat, vs->surf_hdg);
  } else {
    v->setGroundContact(false);
    v->pos = vs->rpos;
    v->vel = vs->rvel;
    v->R = rotFromAngles(vs->arot);
    v->omega = vs->vrot;
    // A position inside half the planet radius (for example, an all-zero rpos) is replaced by one
    // on the +x axis, standing clear of the surface by the vessel's clearance.
    if (length(v->pos) < planet::kRadius * 0.5) v->pos = _V(planet::kRadius + v->clearance(), 0, 0);
  }
  // The reset runs before the list, so a status can empty every tank and then refill only the
  // listed ones.
  if ((vs->flag & VS_FUELRESET))
    for (auto& p : v->props) p->mass = 0;
  if ((vs->flag & VS_FUELLIST) && vs->fuel)
    for (DWORD i = 0; i < vs->nfuel; ++i)
      if (vs->fuel[i].idx < v->props.size()) {
        Propellant* p = v->props[vs->fuel[i].idx].get();
        // Out-of-range indices are skipped, and levels are fractions of maxmass clamped to [0,1]:
        // level 1.5 with maxmass 800 gives 800.
        p->mass = std::clamp(vs->fuel[i].level, 0.0, 1.0) * p->maxmass;
      }
  if ((vs->flag & VS_THRUSTRESET))
    for (auto& t : v->thrusters) t->level = 0;
  if ((vs->flag & VS_THRUSTLIST) && vs->thruster)
    for (DWORD i = 0; i < vs->nthruster; ++i)
      if (vs->thruster[i].idx < v->thrusters.size())
        v->thrusters[vs->thruster[i].idx]->level = std::clamp(vs->thruster[i].level, 0.0, 1.0);
  // An attached vessel takes its pose from its parent, and every child attached below it is moved
  // after it.
  if (v->parentLink()) placeChild(v);
  for (auto& a : v->attChild)
    if (a->peer) placeChild(a->peer->owner);
  // Refreshes the stored air data that the airspeed, pressure and density queries read.
  v->updateAir();
}

void VESSEL::GetGlobalPos(VECTOR3& pos) const { pos = vimpl_->pos; }
void VESSEL::GetGlobalVel(VECTOR3& vel) const { vel = vimpl_->vel; }
void VESSEL::GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const {
  VECTOR3 ref;
  oapiGetGlobalPos(hRef, &ref);
  pos = vimpl_->pos - ref;
}
void VESSEL::GetRelativeVel(OBJHANDLE hRef, VECTOR3& vel) const {
  VECTOR3 ref;
  oapiGetGlobalVel(hRef, &ref);
  vel = vimpl_->vel - ref;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // declared so by the simulator's API
// Both references are always the single planet body.
const OBJHANDLE VESSEL::GetGravityRef() const { return earth(); }
const OBJHANDLE VESSEL::GetSurfaceRef() const { return earth(); }
#pragma GCC diagnostic pop
void VESSEL::GetRotationMatrix(MATRIX3& R) const { R = vimpl_->R; }

void VESSEL::SetRotationMatrix(const MATRIX3& R) const {
  vimpl_->R = R;
  // Re-orthonormalising keeps drift out of R, which Global2Local inverts by transposing.
  orthonormalise(vimpl_->R);
  // A landed vessel stores its new attitude relative to the surface, so it keeps that attitude as
  // the planet turns.
  if (vimpl_->landed) vimpl_->captureSurface();
  for (auto& a : vimpl_->attChild)
    if (a->peer) placeChild(a->peer->owner);
}
void VESSEL::GetAngularVel(VECTOR3& avel) const { avel = vimpl_->omega; }
void VESSEL::SetAngularVel(const VECTOR3& avel) const {
  // Ignored while landed or attached, where the spin comes from the surface or the parent.
  if (!vimpl_->landed && !vimpl_->parentLink()) vimpl_->omega = avel;
}
void VESSEL::GetGlobalOrientation(VECTOR3& arot) const { arot = anglesFromRot(vimpl_->R); }
// Goes through SetRotationMatrix, so it shares the re-orthonormalisation, landed capture and child
// placement.
void VESSEL::SetGlobalOrientation(const VECTOR3& arot) const { SetRotationMatrix(rotFromAngles(arot)); }

double VESSEL::GetAltitude() const { return vimpl_->root()->altitude(); }
// One spherical planet with no terrain: the ground is at the mean radius.
double VESSEL::GetAltitude(AltitudeMode, int* reslvl) {
  if (reslvl) *reslvl = 0;
  return GetAltitude();
}
double VESSEL::GetPitch() const { return pitchOf(vimpl_->root()); }
double VESSEL::GetBank() const { return bankOf(vimpl_->root()); }
double VESSEL::GetYaw() const {
  // Angle of the nose's horizontal part from the airspeed direction is not
  // needed by anyone; the yaw reported is the heading measured the same way.
  return headingOf(vimpl_);
}
double host::vesselHeading(const VESSEL* v) { return headingOf(vesselImpl(v)); }

OBJHANDLE VESSEL::GetEquPos(double& longitude, double& latitude, double& radius) const {
  const Geo& g = geoOf(vimpl_);
  radius = g.radius;
  longitude = g.lng;
  // A vessel at the exact centre has no defined latitude and reports 0.
  latitude = radius > 0 ? g.lat : 0;
  return earth();
}

// airV is in vessel axes, with z along the nose. For airV = (0, -1, 10) the angle is atan2(1, 10)
// ≈ 0.0997 rad.
double VESSEL::GetAOA() const { return std::atan2(-vimpl_->airV.y, vimpl_->airV.z); }
double VESSEL::GetSlipAngle() const { return std::atan2(-vimpl_->airV.x, vimpl_->airV.z); }
double VESSEL::GetMachNumber() const { return vimpl_->mach; }
double VESSEL::GetAirspeed() const { return length(vimpl_->airV); }
double VESSEL::GetGroundspeed() const {
  // The velocity is taken relative to the turning surface under the vessel, and its radial part is
  // then removed. A vessel resting on the surface gets 0.
  VECTOR3 rel = vimpl_->vel - planet::surfaceVel(vimpl_->pos);
  VECTOR3 up = unit(vimpl_->pos);
  return length(rel - up * dotp(rel, up));
}
double VESSEL::GetDynPressure() const { return vimpl_->dynp; }
double VESSEL::GetAtmPressure() const { return vimpl_->press; }
double VESSEL::GetAtmDensity() const { return vimpl_->rho; }
double VESSEL::GetAtmTemperature() const { return vimpl_->temp; }

bool VESSEL::GetShipAirspeedVector(VECTOR3& v) const {
  v = vimpl_->airV;
  return true;
}
bool VESSEL::GetHorizonAirspeedVector(VECTOR3& v) const { return GetAirspeedVector(FRAME_HORIZON, v); }

bool VESSEL::GetAirspeedVector(REFFRAME frame, VECTOR3& v) const {
  VECTOR3 g = mul(vimpl_->R, vimpl_->airV);
  switch (frame) {
    case FRAME_GLOBAL: v = g; return true;
    case FRAME_LOCAL: v = vimpl_->airV; return true;
    // The global vector rotated into the planet-fixed frame by the transpose of the current planet
    // rotation.
    case FRAME_REFLOCAL: v = tmul(planet::rot(planetAngle()), g); return true;
    case FRAME_HORIZON: {
      VECTOR3 e, u, n;
      horizonBasis(vimpl_, e, u, n);
      // Components are ordered east, up, north, matching HorizonRot.
      v = _V(dotp(g, e), dotp(g, u), dotp(g, n));
      return true;
    }
  }
  // Any other frame value leaves v holding the global vector and reports failure.
  return false;
}
// The force queries report whether there is any such force.
bool VESSEL::GetForceVector(VECTOR3& F) const {
  F = vimpl_->totalF;
  return length(F) > 0;
}
bool VESSEL::GetThrustVector(VECTOR3& T) const {
  T = vimpl_->thrustF;
  return length(T) > 0;
}
bool VESSEL::GetDragVector(VECTOR3& D) const {
  D = vimpl_->dragF;
  return length(D) > 0;
}
bool VESSEL::GetLiftVector(VECTOR3& L) const {
  L = vimpl_->liftF;
  return length(L) > 0;
}
bool VESSEL::GetWeightVector(VECTOR3& G) const {
  // The gravitational acceleration at the position, rotated into vessel axes and scaled by the
  // total mass.
  G = tmul(vimpl_->R, planet::gravity(vimpl_->pos)) * vimpl_->mass();
  return length(G) > 0;
}
bool VESSEL::GetTorqueVector(VECTOR3& M) const {
  // The floor of 1e-9 keeps a massless vessel from dividing by zero.
  M = vimpl_->torque / std::max(vimpl_->mass(), 1e-9);
  return length(M) > 0;
}

bool VESSEL::GroundContact() const { return vimpl_->root()->landed; }
DWORD VESSEL::GetFlightStatus() const { return vimpl_->root()->landed ? 1 : 0; }

// ---------------------------------------------------------------------------
// frame conversions

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const {
  global = mul(vimpl_->R, local) + vimpl_->pos;
}
void VESSEL::Global2Local(const VECTOR3& global, VECTOR3& local) const {
  // Transposing undoes R because R is kept orthonormal.
  local = tmul(vimpl_->R, global - vimpl_->pos);
}
void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const {
  rel = mul(vimpl_->R, local) + vimpl_->pos;  // the planet sits at the global origin
}
void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const { rglob = mul(vimpl_->R, rloc); }
void VESSEL::HorizonRot(const VECTOR3& rloc, VECTOR3& rh) const {
  VECTOR3 g = mul(vimpl_->R, rloc);
  VECTOR3 e, u, n;
  horizonBasis(vimpl_, e, u, n);
  rh = _V(dotp(g, e), dotp(g, u), dotp(g, n));
}
void VESSEL::HorizonInvRot(const VECTOR3& rh, VECTOR3& rloc) const {
  VECTOR3 e, u, n;
  horizonBasis(vimpl_, e, u, n);
  // Rebuilds the global vector from the east, up and north components, then takes it into vessel
  // axes.
  rloc = tmul(vimpl_->R, e * rh.x + u * rh.y + n * rh.z);
}

// ---------------------------------------------------------------------------
// navigation modes: only KILLROT acts in this host; the others are kept as state.

bool VESSEL::ActivateNavmode(int mode) {
  // Modes outside the range are refused before any bit is shifted.
  if (mode < NAVMODE_KILLROT || mode > NAVMODE_HOLDALT) return false;
  setNavmode(vimpl_, mode, true);
  return true;
}
bool VESSEL::DeactivateNavmode(int mode) {
  if (mode < NAVMODE_KILLROT || mode > NAVMODE_HOLDALT) return false;
  // Each mode owns bit number mode in navmodes; this is its state before clearing.
  bool was = vimpl_->navmodes & (1u << mode);
  setNavmode(vimpl_, mode, false);
  return was;
}
bool VESSEL::ToggleNavmode(int mode) {
  if (mode < NAVMODE_KILLROT || mode > NAVMODE_HOLDALT) return false;
  setNavmode(vimpl_, mode, !(vimpl_->navmodes & (1u << mode)));
  return true;
}
bool VESSEL::GetNavmodeState(int mode) {
  return mode >= NAVMODE_KILLROT && mode <= NAVMODE_HOLDALT && (vimpl_->navmodes & (1u << mode));
}
