// VESSEL: lights, mesh records, animations, airfoils and control surfaces.
// Meshes and animations are kept as observable records (name, offset,
// visibility, state); airfoils and control surfaces act in the dynamics.
#include <algorithm>

#include "engine.h"

using namespace host;

// ---------------------------------------------------------------------------
// lights

LightEmitter* VESSEL::AddPointLight(const VECTOR3& pos, double range, double att0, double att1, double att2,
                                    COLOUR4 col_diff, COLOUR4 col_spec, COLOUR4 col_ambient) const {
  // The vessel's list owns the light; the returned pointer is valid until ClearLightEmitters is
  // called.
  vimpl_->lights.push_back(
      std::make_unique<PointLight>(pos, range, att0, att1, att2, col_diff, col_spec, col_ambient));
  return vimpl_->lights.back().get();
}
void VESSEL::ClearLightEmitters() const { vimpl_->lights.clear(); }
DWORD VESSEL::LightEmitterCount() const { return (DWORD)vimpl_->lights.size(); }
// An index out of range gives null.
const LightEmitter* VESSEL::GetLightEmitter(DWORD i) const {
  return i < vimpl_->lights.size() ? vimpl_->lights[i].get() : nullptr;
}

// ---------------------------------------------------------------------------
// meshes: a deleted slot stays empty (other indices keep their meaning) and a
// later AddMesh reuses the lowest empty slot.

namespace {
// Fills the lowest empty slot first. With slots 0, 1 and 2 where 1 was deleted, the next AddMesh
// returns 1; with no gap, the mesh is appended.
UINT addMeshRec(VesselImpl* v, MeshRec rec) {
  rec.used = true;
  for (size_t i = 0; i < v->meshes.size(); ++i)
    if (!v->meshes[i].used) {
      v->meshes[i] = rec;
      return (UINT)i;
    }
  v->meshes.push_back(rec);
  return (UINT)(v->meshes.size() - 1);
}
// An index past the end and an emptied slot both give null, so every mesh accessor treats a
// deleted mesh as absent.
MeshRec* meshAt(VesselImpl* v, UINT idx) { return idx < v->meshes.size() && v->meshes[idx].used ? &v->meshes[idx] : nullptr; }
}  // namespace

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const {
  MeshRec r;
  r.tmpl = static_cast<MeshTemplate*>(hMesh);
  // A null handle still records a mesh, with an empty name.
  r.name = r.tmpl ? r.tmpl->name : "";
  r.ofs = ofs ? *ofs : _V(0, 0, 0);
  return addMeshRec(vimpl_, r);
}
UINT VESSEL::AddMesh(const char* meshname, const VECTOR3* ofs) const {
  MeshRec r;
  r.name = meshname ? meshname : "";
  // The name is stored as passed; the template is whatever oapiLoadMeshGlobal returns for it.
  r.tmpl = static_cast<MeshTemplate*>(oapiLoadMeshGlobal(meshname));
  r.ofs = ofs ? *ofs : _V(0, 0, 0);
  return addMeshRec(vimpl_, r);
}
// The second parameter is ignored.
bool VESSEL::DelMesh(UINT idx, bool) const {
  MeshRec* m = meshAt(vimpl_, idx);
  if (!m) return false;
  *m = MeshRec{};
  // The visual's device mesh for this index is dropped, so a later GetDevMesh for a reused slot
  // makes a fresh one.
  if (vimpl_->visual) {
    auto& dm = vimpl_->visual->meshes;
    dm.erase(std::remove_if(dm.begin(), dm.end(), [idx](auto& d) { return d->idx == idx; }), dm.end());
  }
  return true;
}
void VESSEL::ClearMeshes(bool retain_anim) const {
  // Unlike DelMesh, the list is emptied entirely, so the next AddMesh starts again at index 0.
  vimpl_->meshes.clear();
  if (vimpl_->visual) vimpl_->visual->meshes.clear();
  // Each animation is marked deleted, but its index remains, so later CreateAnimation calls do not
  // reuse it.
  if (!retain_anim)
    for (UINT i = 0; i < vimpl_->anims.size(); ++i) DelAnimation(i);
}
void VESSEL::ClearMeshes() const { ClearMeshes(true); }
// The count includes emptied slots.
UINT VESSEL::GetMeshCount() const { return (UINT)vimpl_->meshes.size(); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // declared so by the simulator's API
const MESHHANDLE VESSEL::GetMeshTemplate(UINT idx) const {
  MeshRec* m = meshAt(vimpl_, idx);
  return m ? m->tmpl : nullptr;
}
#pragma GCC diagnostic pop
void VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) const {
  if (MeshRec* m = meshAt(vimpl_, idx)) m->vis = mode;
}
WORD VESSEL::GetMeshVisibilityMode(UINT idx) const {
  MeshRec* m = meshAt(vimpl_, idx);
  return m ? m->vis : 0;
}
bool VESSEL::GetMeshOffset(UINT idx, VECTOR3& ofs) const {
  MeshRec* m = meshAt(vimpl_, idx);
  if (!m) return false;
  ofs = m->ofs;
  return true;
}
bool VESSEL::ShiftMesh(UINT idx, const VECTOR3& ofs) const {
  MeshRec* m = meshAt(vimpl_, idx);
  if (!m) return false;
  m->ofs += ofs;
  return true;
}
void VESSEL::ShiftMeshes(const VECTOR3& ofs) const {
  for (auto& m : vimpl_->meshes)
    if (m.used) m.ofs += ofs;
}

DEVMESHHANDLE VESSEL::GetDevMesh(VISHANDLE vis, UINT idx) const {
  Visual* v = static_cast<Visual*>(vis);
  // Only the vessel's current visual and a slot in use are served. A device mesh is made on the
  // first request for an index and reused after that.
  if (!v || v != vimpl_->visual.get() || !meshAt(vimpl_, idx)) return nullptr;
  for (auto& d : v->meshes)
    if (d->idx == idx) return reinterpret_cast<DEVMESHHANDLE>(d.get());
  v->meshes.push_back(std::make_unique<DevMesh>(DevMesh{vimpl_, idx, {}}));
  return reinterpret_cast<DEVMESHHANDLE>(v->meshes.back().get());
}

// ---------------------------------------------------------------------------
// animations

UINT VESSEL::CreateAnimation(double initial_state) const {
  Animation a;
  // Both initial and state start at the given value; new animations are always appended, never
  // placed in a deleted slot.
  a.initial = a.state = initial_state;
  vimpl_->anims.push_back(std::move(a));
  return (UINT)(vimpl_->anims.size() - 1);
}
bool VESSEL::DelAnimation(UINT anim) const {
  // A deleted animation keeps its index, and deleting it a second time returns false.
  if (anim >= vimpl_->anims.size() || !vimpl_->anims[anim].used) return false;
  vimpl_->anims[anim].used = false;
  vimpl_->anims[anim].comps.clear();
  return true;
}
ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans,
                                                        ANIMATIONCOMPONENT_HANDLE parent) const {
  if (anim >= vimpl_->anims.size() || !vimpl_->anims[anim].used) return nullptr;
  // The transform and the parent are kept as pointers, so both have to outlive the component.
  auto c = std::make_unique<AnimComp>(AnimComp{state0, state1, trans, static_cast<AnimComp*>(parent)});
  vimpl_->anims[anim].comps.push_back(std::move(c));
  return vimpl_->anims[anim].comps.back().get();
}
bool VESSEL::SetAnimation(UINT anim, double state) const {
  if (anim >= vimpl_->anims.size() || !vimpl_->anims[anim].used) return false;
  // The state is stored as given, without clamping.
  vimpl_->anims[anim].state = state;
  return true;
}
double VESSEL::GetAnimation(UINT anim) const {
  return anim < vimpl_->anims.size() && vimpl_->anims[anim].used ? vimpl_->anims[anim].state : 0;
}
// The count includes deleted animations.
UINT host::animationCount(const VESSEL* v) { return (UINT)vesselImpl(v)->anims.size(); }

// ---------------------------------------------------------------------------
// aerodynamic surfaces

AIRFOILHANDLE VESSEL::CreateAirfoil3(AIRFOIL_ORIENTATION align, const VECTOR3& ref, AirfoilCoeffFuncEx cf,
                                     void* context, double c, double S, double A) const {
  vimpl_->airfoils.push_back(std::make_unique<Airfoil>(Airfoil{align, ref, cf, context, c, S, A}));
  return vimpl_->airfoils.back().get();
}

void VESSEL::CreateControlSurface(AIRCTRL_TYPE type, double area, double dCl, const VECTOR3& ref, int axis,
                                  UINT anim) const {
  // On the automatic axis, rudder and rudder trim turn about +y and every other type turns about
  // +x.
  if (axis == AIRCTRL_AXIS_AUTO)
    axis = (type == AIRCTRL_RUDDER || type == AIRCTRL_RUDDERTRIM) ? AIRCTRL_AXIS_YPOS : AIRCTRL_AXIS_XPOS;
  vimpl_->ctrlSurfs.push_back(std::make_unique<CtrlSurf>(CtrlSurf{type, area, dCl, ref, axis, anim}));
}

void VESSEL::SetControlSurfaceLevel(AIRCTRL_TYPE type, double level) const {
  // Types outside the range from elevator to rudder trim are ignored.
  if (type < AIRCTRL_ELEVATOR || type > AIRCTRL_RUDDERTRIM) return;
  level = std::clamp(level, -1.0, 1.0);
  vimpl_->ctrlLevel[type] = level;
  // The surface's animation shows the deflection: 0.5 is neutral.
  for (auto& s : vimpl_->ctrlSurfs)
    if (s->type == type && s->anim < vimpl_->anims.size()) vimpl_->anims[s->anim].state = 0.5 + 0.5 * level;
}
double VESSEL::GetControlSurfaceLevel(AIRCTRL_TYPE type) const {
  // A type out of range reads as 0.
  return type >= AIRCTRL_ELEVATOR && type <= AIRCTRL_RUDDERTRIM ? vimpl_->ctrlLevel[type] : 0;
}
