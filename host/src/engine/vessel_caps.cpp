// VESSEL: identity, physical parameters, ShiftCG and propellant resources.
#include <algorithm>

#include "engine.h"

using namespace host;

namespace {
// Finds the record whose address equals the handle by a linear scan. A null handle, one from
// another vessel or one already deleted gives nullptr, so each propellant accessor below quietly
// ignores it.
Propellant* P(PROPELLANT_HANDLE h, const VesselImpl* v) {
  for (auto& p : v->props)
    if (p.get() == h) return p.get();
  return nullptr;
}
}  // namespace

// The object handle is cast straight to the engine record, so it has to be a vessel's handle;
// version_ starts at 0.
VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel)
    : vimpl_(static_cast<VesselImpl*>(hVessel)), fmodel_(fmodel), version_(0) {}
VESSEL::~VESSEL() = default;

#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // the handle queries return const handles
// The handle and the engine record are the same object, which is what lets vesselImpl turn a
// VESSEL back into its record.
const OBJHANDLE VESSEL::GetHandle() const { return vimpl_; }
char* VESSEL::GetName() const { return vimpl_->name.data(); }
char* VESSEL::GetClassName() const { return vimpl_->className.data(); }
int VESSEL::GetFlightModel() const { return fmodel_; }
int VESSEL::Version() const { return version_; }

namespace host {
// A null VESSEL gives a null record rather than being dereferenced.
VesselImpl* vesselImpl(const VESSEL* v) { return v ? static_cast<VesselImpl*>(v->GetHandle()) : nullptr; }
}  // namespace host

// ---------------------------------------------------------------------------
// physical parameters

void VESSEL::SetSize(double size) const { vimpl_->size = size; }
double VESSEL::GetSize() const { return vimpl_->size; }
void VESSEL::SetEmptyMass(double m) const { vimpl_->emptyMass = m; }
double VESSEL::GetEmptyMass() const { return vimpl_->emptyMass; }
// Computed on demand as empty mass times dryScale plus every tank's current mass, so it follows
// fuel use without being stored.
double VESSEL::GetMass() const { return vimpl_->mass(); }
void VESSEL::SetPMI(const VECTOR3& pmi) const { vimpl_->pmi = pmi; }
void VESSEL::GetPMI(VECTOR3& pmi) const { pmi = vimpl_->pmi; }
void VESSEL::SetCrossSections(const VECTOR3& cs) const { vimpl_->cs = cs; }
void VESSEL::GetCrossSections(VECTOR3& cs) const { cs = vimpl_->cs; }
void VESSEL::SetRotDrag(const VECTOR3& rd) const { vimpl_->rotDrag = rd; }
// The order matters: standingUp takes its normal from these three points, so swapping p2 and p3
// turns the vessel's up direction over.
void VESSEL::SetTouchdownPoints(const VECTOR3& p1, const VECTOR3& p2, const VECTOR3& p3) const {
  vimpl_->tdp[0] = p1;
  vimpl_->tdp[1] = p2;
  vimpl_->tdp[2] = p3;
}
// The host's ground contact uses three points: the first three vertices.
void VESSEL::SetTouchdownPoints(const TOUCHDOWNVTX* tdvtx, DWORD ntdvtx) const {
  // With fewer than three vertices, or none, the previous points stay; vertices past the third are
  // ignored.
  if (!tdvtx || ntdvtx < 3) return;
  SetTouchdownPoints(tdvtx[0].pos, tdvtx[1].pos, tdvtx[2].pos);
}
void VESSEL::SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const {
  vimpl_->caps.muLng = mu_lng;
  vimpl_->caps.muLat = mu_lat;
}
void VESSEL::SetCW(double zpos, double zneg, double x, double y) const {
  vimpl_->cwZpos = zpos;
  vimpl_->cwZneg = zneg;
  vimpl_->cwX = x;
  vimpl_->cwY = y;
}
void VESSEL::EnableTransponder(bool enable) const { vimpl_->caps.transponder = enable; }
void VESSEL::InitNavRadios(DWORD nnav) const { vimpl_->caps.navRadios = nnav; }
void VESSEL::SetCameraOffset(const VECTOR3& co) const { vimpl_->caps.cameraOffset = co; }
void VESSEL::SetCOG_elev(double h) const { vimpl_->cogElev = h; }
void VESSEL::SetVisibilityLimit(double vislimit, double spotlimit) const {
  vimpl_->caps.visLimit = vislimit;
  vimpl_->caps.spotLimit = spotlimit;
}
void VESSEL::SetAlbedoRGB(const VECTOR3& albedo) const { vimpl_->caps.albedo = albedo; }
// Always reports success; the value is stored as given.
bool VESSEL::SetGravityGradientDamping(double damp) const {
  vimpl_->caps.ggDamping = damp;
  return true;
}
void VESSEL::SetWingAspect(double aspect) const { vimpl_->caps.wingAspect = aspect; }
void VESSEL::SetWingEffectiveness(double eff) const { vimpl_->caps.wingEff = eff; }
void VESSEL::SetMaxWheelbrakeForce(double f) const { vimpl_->caps.wheelbrake = f; }
void VESSEL::SetBankMomentScale(double scale) const { vimpl_->caps.bankScale = scale; }
void VESSEL::SetPitchMomentScale(double scale) const { vimpl_->caps.pitchScale = scale; }
void VESSEL::SetEnableFocus(bool enable) const { vimpl_->focusEnabled = enable; }

// Moving the frame origin by s: everything defined in the vessel frame moves by
// -s, the vessel's global position by R s, so nothing moves in the world.
// Touchdown points and explicitly placed particle streams stay where they are.
void VESSEL::ShiftCG(const VECTOR3& s) {
  VesselImpl* v = vimpl_;
  for (auto& m : v->meshes) m.ofs -= s;
  for (auto& t : v->thrusters) t->pos -= s;
  for (auto& e : v->exhausts)
    if (!e.explicitPos) e.pos -= s;
  for (auto& ps : v->streams)
    if (!ps->explicitPos) ps->pos -= s;
  for (auto& a : v->attParent) a->pos -= s;
  for (auto& a : v->attChild) a->pos -= s;
  for (auto& l : v->lights)
    if (auto* pl = dynamic_cast<PointLight*>(l.get())) pl->pos -= s;
  // R s is the shift in global axes. For example, with R the identity and s = (0,0,2), every
  // offset above drops by 2 along z and pos gains (0,0,2).
  VECTOR3 d = mul(v->R, s);
  v->pos += d;
  // A landed vessel takes its surface anchor again from the new position; otherwise the stored
  // surface position would still describe the old origin.
  if (v->landed) v->captureSurface();
  // Children keep their place relative to the points, which did not move.
  for (auto& a : v->attChild)
    if (a->peer) placeChild(a->peer->owner);
  // A vessel hanging from a parent is placed again from its own attachment point, which moved by
  // -s above.
  if (v->parentLink()) placeChild(v);
}

// ---------------------------------------------------------------------------
// propellant

PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) const {
  // Inputs are tidied. A capacity of zero or less becomes 0, a negative mass means full, a mass
  // above capacity is cut to it, and an efficiency of zero or less becomes 1. For example, (100,
  // -1, 0) gives maxmass 100, mass 100 and eff 1.
  auto p = std::make_unique<Propellant>();
  p->maxmass = maxmass > 0 ? maxmass : 0;
  p->mass = mass < 0 ? p->maxmass : std::min(mass, p->maxmass);
  p->eff = efficiency > 0 ? efficiency : 1;
  // Numbers count up per vessel and are not given back when a tank is deleted.
  p->number = ++vimpl_->propsMade;
  if (vimpl_->dispersed) disperseResource(p.get());
  vimpl_->props.push_back(std::move(p));
  return vimpl_->props.back().get();
}

void VESSEL::DelPropellantResource(PROPELLANT_HANDLE& ph) const {
  VesselImpl* v = vimpl_;
  Propellant* p = P(ph, v);
  if (!p) return;
  // Thrusters fed by this tank lose their feed before the erase below destroys the record, so none
  // keeps a dangling pointer.
  for (auto& t : v->thrusters)
    if (t->tank == p) t->tank = nullptr;
  if (v->defProp == p) v->defProp = nullptr;  // the first remaining one takes over
  // find_if cannot return end here, because P has just found p in the same list.
  v->props.erase(std::find_if(v->props.begin(), v->props.end(), [p](auto& q) { return q.get() == p; }));
  // The caller's handle is nulled through the reference.
  ph = nullptr;
}

void VESSEL::ClearPropellantResources() const {
  // Thrusters are unlinked first, because clearing the list destroys every tank they point to.
  for (auto& t : vimpl_->thrusters) t->tank = nullptr;
  vimpl_->props.clear();
  vimpl_->defProp = nullptr;
}

PROPELLANT_HANDLE VESSEL::GetPropellantHandleByIndex(DWORD idx) const {
  // The index is the position in props, so deleting a tank moves every later tank down by one.
  return idx < vimpl_->props.size() ? vimpl_->props[idx].get() : nullptr;
}
DWORD VESSEL::GetPropellantCount() const { return (DWORD)vimpl_->props.size(); }
void VESSEL::SetDefaultPropellantResource(PROPELLANT_HANDLE ph) const {
  // An unknown handle leaves the current default unchanged.
  if (Propellant* p = P(ph, vimpl_)) vimpl_->defProp = p;
}
void VESSEL::SetPropellantMass(PROPELLANT_HANDLE ph, double mass) const {
  // Clamped to the range from 0 to maxmass. With maxmass 500, a value of 600 stores 500 and a
  // value of -3 stores 0.
  if (Propellant* p = P(ph, vimpl_)) p->mass = std::clamp(mass, 0.0, p->maxmass);
}
double VESSEL::GetPropellantMass(PROPELLANT_HANDLE ph) const {
  Propellant* p = P(ph, vimpl_);
  return p ? p->mass : 0;
}
void VESSEL::SetPropellantMaxMass(PROPELLANT_HANDLE ph, double maxmass) const {
  if (Propellant* p = P(ph, vimpl_)) {
    // Unlike CreatePropellantResource, the new capacity is multiplied by the tank's loadScale:
    // with loadScale 0.9, a value of 1000 gives 900. The current mass is then cut down to fit.
    p->maxmass = maxmass > 0 ? maxmass * p->loadScale : 0;
    p->mass = std::min(p->mass, p->maxmass);
  }
}
double VESSEL::GetPropellantMaxMass(PROPELLANT_HANDLE ph) const {
  Propellant* p = P(ph, vimpl_);
  return p ? p->maxmass : 0;
}
double VESSEL::GetPropellantEfficiency(PROPELLANT_HANDLE ph) const {
  Propellant* p = P(ph, vimpl_);
  return p ? p->eff : 0;
}
double VESSEL::GetPropellantFlowrate(PROPELLANT_HANDLE ph) const {
  Propellant* p = P(ph, vimpl_);
  return p ? p->flow : 0;
}
double VESSEL::GetFuelMass() const {
  // defaultProp falls back to the first tank when no default is set, so after the default tank is
  // deleted, the first remaining tank answers here.
  Propellant* p = vimpl_->defaultProp();
  return p ? p->mass : 0;
}
double VESSEL::GetMaxFuelMass() const {
  Propellant* p = vimpl_->defaultProp();
  return p ? p->maxmass : 0;
}
// Only the tanks are summed; unlike GetMass, the empty mass is not included.
double VESSEL::GetTotalPropellantMass() const {
  double m = 0;
  for (auto& p : vimpl_->props) m += p->mass;
  return m;
}
