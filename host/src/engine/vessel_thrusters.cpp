// VESSEL: thrusters, thruster groups, exhaust flames and particle streams.
// Levels: each thruster has a permanent level and a single-step level; the
// engine uses clamp(permanent + single-step, 0, 1) for one step and then clears
// the single-step part.
#include <algorithm>

#include "engine.h"

using namespace host;

namespace {
// A linear search that accepts only a thruster owned by this vessel. A null, stale or foreign
// handle yields nullptr, which every accessor treats as a no-op or a zero.
Thruster* T(THRUSTER_HANDLE h, const VesselImpl* v) {
  if (!h) return nullptr;
  for (auto& t : v->thrusters)
    if (t.get() == h) return t.get();
  return nullptr;
}

// Searches the standard slots, which may be empty, and then the user groups.
ThGroup* G(THGROUP_HANDLE h, const VesselImpl* v) {
  if (!h) return nullptr;
  for (auto& g : v->groups)
    if (g.get() == h) return g.get();
  for (auto& g : v->userGroups)
    if (g.get() == h) return g.get();
  return nullptr;
}

// Every group, exhaust and stream that points at the thruster is stripped before the thruster
// itself is destroyed, so none is left holding a dead pointer. t must belong to v: the final erase
// assumes find_if finds it.
void removeThruster(VesselImpl* v, Thruster* t) {
  for (auto& g : v->groups)
    if (g) g->th.erase(std::remove(g->th.begin(), g->th.end(), t), g->th.end());
  for (auto& g : v->userGroups) g->th.erase(std::remove(g->th.begin(), g->th.end(), t), g->th.end());
  v->exhausts.erase(std::remove_if(v->exhausts.begin(), v->exhausts.end(), [t](auto& e) { return e.th == t; }),
                    v->exhausts.end());
  v->streams.erase(std::remove_if(v->streams.begin(), v->streams.end(), [t](auto& s) { return s->th == t; }),
                   v->streams.end());
  v->thrusters.erase(
      std::find_if(v->thrusters.begin(), v->thrusters.end(), [t](auto& p) { return p.get() == t; }));
}

double groupLevel(const ThGroup* g) {
  if (!g || g->th.empty()) return 0;
  double s = 0;
  for (auto* t : g->th) s += t->current();
  // The group level is the mean effective level: thrusters at 0.2 and 0.6 give 0.4. A null or
  // empty group gives 0.
  return s / g->th.size();
}
}  // namespace

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp,
                                       double isp0, double isp_ref, double p_ref) const {
  auto t = std::make_unique<Thruster>();
  t->pos = pos;
  double l = length(dir);
  // A zero direction falls back to the vessel's +z axis instead of dividing by zero.
  t->dir = l > 0 ? dir / l : _V(0, 0, 1);
  t->max0 = maxth0;
  t->isp0 = isp0 > 0 ? isp0 : 5000.0;  // a sensible default exhaust velocity
  t->ispRef = isp_ref;
  t->pRef = p_ref;
  // Binds a tank only if hp is one of this vessel's propellants; any other handle binds none here.
  for (auto& p : vimpl_->props)
    if (p.get() == hp) t->tank = p.get();
  vimpl_->thrusters.push_back(std::move(t));
  // The handle is the raw pointer owned by the vector and stays valid until the thruster is
  // deleted or cleared.
  return vimpl_->thrusters.back().get();
}

bool VESSEL::DelThruster(THRUSTER_HANDLE& th) const {
  Thruster* t = T(th, vimpl_);
  if (!t) return false;
  removeThruster(vimpl_, t);
  th = nullptr;
  return true;
}

void VESSEL::ClearThrusterDefinitions() const {
  VesselImpl* v = vimpl_;
  v->exhausts.clear();
  v->streams.clear();
  // Standard slots are emptied but kept, since they are indexed by group type.
  for (auto& g : v->groups) g.reset();
  v->userGroups.clear();
  v->thrusters.clear();
}

DWORD VESSEL::GetThrusterCount() const { return (DWORD)vimpl_->thrusters.size(); }
THRUSTER_HANDLE VESSEL::GetThrusterHandleByIndex(DWORD idx) const {
  return idx < vimpl_->thrusters.size() ? vimpl_->thrusters[idx].get() : nullptr;
}

void VESSEL::SetThrusterLevel(THRUSTER_HANDLE th, double level) const {
  if (Thruster* t = T(th, vimpl_)) t->level = std::clamp(level, 0.0, 1.0);
}
double VESSEL::GetThrusterLevel(THRUSTER_HANDLE th) const {
  Thruster* t = T(th, vimpl_);
  return t ? t->current() : 0;
}
void VESSEL::IncThrusterLevel(THRUSTER_HANDLE th, double dlevel) const {
  if (Thruster* t = T(th, vimpl_)) t->level = std::clamp(t->level + dlevel, 0.0, 1.0);
}
void VESSEL::SetThrusterLevel_SingleStep(THRUSTER_HANDLE th, double level) const {
  // Stores the difference, so permanent plus single-step equals the requested level for one step.
  // Permanent 0.3 with a target of 0.8 gives single 0.5; the engine clamps the sum.
  if (Thruster* t = T(th, vimpl_)) t->single = level - t->level;
}
void VESSEL::IncThrusterLevel_SingleStep(THRUSTER_HANDLE th, double dlevel) const {
  if (Thruster* t = T(th, vimpl_)) t->single += dlevel;
}
double VESSEL::GetThrusterMax0(THRUSTER_HANDLE th) const {
  Thruster* t = T(th, vimpl_);
  return t ? t->max0 : 0;
}
void VESSEL::SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) const {
  if (Thruster* t = T(th, vimpl_)) t->max0 = maxth0;
}
double VESSEL::GetThrusterIsp(THRUSTER_HANDLE th) const {
  Thruster* t = T(th, vimpl_);
  // Isp evaluated at the ambient pressure stored on the vessel.
  return t ? t->ispAt(vimpl_->press) : 0;
}
double VESSEL::GetThrusterIsp(THRUSTER_HANDLE th, double p_ref) const {
  Thruster* t = T(th, vimpl_);
  return t ? t->ispAt(p_ref) : 0;
}
double VESSEL::GetThrusterIsp0(THRUSTER_HANDLE th) const {
  Thruster* t = T(th, vimpl_);
  return t ? t->isp0 : 0;
}
void VESSEL::SetThrusterIsp(THRUSTER_HANDLE th, double isp) const {
  if (Thruster* t = T(th, vimpl_)) {
    t->isp0 = isp;
    t->ispRef = 0;
  }
}
void VESSEL::GetThrusterRef(THRUSTER_HANDLE th, VECTOR3& pos) const {
  if (Thruster* t = T(th, vimpl_)) pos = t->pos;
}
void VESSEL::SetThrusterRef(THRUSTER_HANDLE th, const VECTOR3& pos) const {
  if (Thruster* t = T(th, vimpl_)) t->pos = pos;
}
void VESSEL::GetThrusterDir(THRUSTER_HANDLE th, VECTOR3& dir) const {
  if (Thruster* t = T(th, vimpl_)) dir = t->dir;
}
void VESSEL::SetThrusterDir(THRUSTER_HANDLE th, const VECTOR3& dir) const {
  Thruster* t = T(th, vimpl_);
  // A zero direction is ignored, and the old direction kept.
  if (t && length(dir) > 0) t->dir = unit(dir);
}
PROPELLANT_HANDLE VESSEL::GetThrusterResource(THRUSTER_HANDLE th) const {
  Thruster* t = T(th, vimpl_);
  return t ? t->tank : nullptr;
}
void VESSEL::SetThrusterResource(THRUSTER_HANDLE th, PROPELLANT_HANDLE ph) const {
  Thruster* t = T(th, vimpl_);
  if (!t) return;
  // Cleared first, so a handle that is not one of this vessel's propellants leaves the thruster
  // with no tank.
  t->tank = nullptr;
  for (auto& p : vimpl_->props)
    if (p.get() == ph) t->tank = p.get();
}

// ---------------------------------------------------------------------------
// groups

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const {
  auto g = std::make_unique<ThGroup>();
  g->type = thgt;
  if (th && nth > 0) g->th.reserve(size_t(nth));  // no spare capacity in each of many vessels' groups
  // Handles that are not this vessel's thrusters are dropped silently, so a group may hold fewer
  // than nth members.
  for (int i = 0; th && i < nth; ++i)
    if (Thruster* t = T(th[i], vimpl_)) g->th.push_back(t);
  ThGroup* raw = g.get();
  // The replaced group object is destroyed, and its old handle is no longer found by G.
  if (thgt >= THGROUP_MAIN && thgt <= THGROUP_ATT_BACK)
    vimpl_->groups[thgt] = std::move(g);  // a new group of a standard type replaces the old one
  else
    vimpl_->userGroups.push_back(std::move(g));
  return raw;
}

bool VESSEL::DelThrusterGroup(THGROUP_TYPE thgt, bool delth) const {
  // An empty or out-of-range standard slot reports false; otherwise the call is the same as
  // deleting by handle.
  if (thgt < THGROUP_MAIN || thgt > THGROUP_ATT_BACK || !vimpl_->groups[thgt]) return false;
  return DelThrusterGroup(static_cast<THGROUP_HANDLE>(vimpl_->groups[thgt].get()), delth);
}

bool VESSEL::DelThrusterGroup(THGROUP_HANDLE& thg, THGROUP_TYPE, bool delth) const {
  if (!DelThrusterGroup(thg, delth)) return false;
  // Clears the caller's handle only if deletion succeeded.
  thg = nullptr;
  return true;
}

bool VESSEL::DelThrusterGroup(THGROUP_HANDLE thg, bool delth) const {
  VesselImpl* v = vimpl_;
  ThGroup* g = G(thg, v);
  if (!g) return false;
  // Copied because the member list dies with the group erased just below.
  std::vector<Thruster*> members = g->th;
  for (auto& s : v->groups)
    if (s.get() == g) s.reset();
  v->userGroups.erase(std::remove_if(v->userGroups.begin(), v->userGroups.end(), [g](auto& u) { return u.get() == g; }),
                      v->userGroups.end());
  if (delth)
    for (Thruster* t : members)
      if (T(t, v)) removeThruster(v, t);
  return true;
}

THGROUP_HANDLE VESSEL::GetThrusterGroupHandle(THGROUP_TYPE thgt) const { return vimpl_->group(thgt); }

DWORD VESSEL::GetGroupThrusterCount(THGROUP_TYPE thgt) const {
  ThGroup* g = vimpl_->group(thgt);
  return g ? (DWORD)g->th.size() : 0;
}
THRUSTER_HANDLE VESSEL::GetGroupThruster(THGROUP_TYPE thgt, DWORD idx) const {
  ThGroup* g = vimpl_->group(thgt);
  return g && idx < g->th.size() ? g->th[idx] : nullptr;
}

void VESSEL::SetThrusterGroupLevel(THGROUP_TYPE thgt, double level) const {
  SetThrusterGroupLevel(vimpl_->group(thgt), level);
}
void VESSEL::SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) const {
  // Every member gets the same permanent level; previous differences between them are lost.
  if (ThGroup* g = G(thg, vimpl_))
    for (auto* t : g->th) t->level = std::clamp(level, 0.0, 1.0);
}
double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE thgt) const { return groupLevel(vimpl_->group(thgt)); }
double VESSEL::GetThrusterGroupLevel(THGROUP_HANDLE thg) const { return groupLevel(G(thg, vimpl_)); }
void VESSEL::IncThrusterGroupLevel(THGROUP_TYPE thgt, double dlevel) const {
  if (ThGroup* g = vimpl_->group(thgt))
    for (auto* t : g->th) t->level = std::clamp(t->level + dlevel, 0.0, 1.0);
}
void VESSEL::IncThrusterGroupLevel_SingleStep(THGROUP_TYPE thgt, double dlevel) const {
  IncThrusterGroupLevel_SingleStep(vimpl_->group(thgt), dlevel);
}
void VESSEL::IncThrusterGroupLevel_SingleStep(THGROUP_HANDLE thg, double dlevel) const {
  if (ThGroup* g = G(thg, vimpl_))
    for (auto* t : g->th) t->single += dlevel;
}

// ---------------------------------------------------------------------------
// exhausts and particle streams (records)

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) const {
  return AddExhaust(th, lscale, wscale, 0.0, tex);
}
// lofs moves the flame back from the thruster along its exhaust direction.
UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, double lofs, SURFHANDLE tex) const {
  Thruster* t = T(th, vimpl_);
  if (!t) return (UINT)-1;
  // Without an explicit position, the flame sits lofs behind the thruster and points opposite its
  // thrust. Ids come from a counter, so a deletion never renumbers the exhausts that remain.
  vimpl_->exhausts.push_back({vimpl_->nextExhaustId, t, lscale, wscale, t->pos - t->dir * lofs, -t->dir, false, tex});
  return vimpl_->nextExhaustId++;
}
UINT VESSEL::AddExhaust(EXHAUSTSPEC* spec) {
  if (!spec) return (UINT)-1;
  // With neither position nor direction given, the lofs overload is used.
  if (!spec->lpos && !spec->ldir) return AddExhaust(spec->th, spec->lsize, spec->wsize, spec->lofs, spec->tex);
  Thruster* t = T(spec->th, vimpl_);
  if (!t) return (UINT)-1;
  VECTOR3 dir = spec->ldir ? *spec->ldir : -t->dir;
  // With the default direction -dir, pos + dir·lofs equals t->pos - t->dir·lofs, the same place
  // the lofs overload computes.
  VECTOR3 pos = (spec->lpos ? *spec->lpos : t->pos) + dir * spec->lofs;
  return AddExhaust(spec->th, spec->lsize, spec->wsize, pos, dir, spec->tex);
}
UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                        SURFHANDLE tex) const {
  Thruster* t = T(th, vimpl_);
  if (!t) return (UINT)-1;
  vimpl_->exhausts.push_back({vimpl_->nextExhaustId, t, lscale, wscale, pos, dir, true, tex});
  return vimpl_->nextExhaustId++;
}
// Looks up by the id AddExhaust returned, not by position in the list. An unknown id reports
// false.
bool VESSEL::DelExhaust(UINT idx) const {
  auto& ex = vimpl_->exhausts;
  auto it = std::find_if(ex.begin(), ex.end(), [idx](auto& e) { return e.id == idx; });
  if (it == ex.end()) return false;
  ex.erase(it);
  return true;
}
DWORD VESSEL::GetExhaustCount() const { return (DWORD)vimpl_->exhausts.size(); }

PSTREAM_HANDLE VESSEL::AddExhaustStream(THRUSTER_HANDLE th, PARTICLESTREAMSPEC* pss) const {
  Thruster* t = T(th, vimpl_);
  if (!t) return nullptr;
  auto s = std::make_unique<PStream>();
  s->th = t;
  // The spec is copied if given; otherwise the stream keeps its default spec.
  if (pss) s->spec = *pss;
  // The position and direction are copied from the thruster when the stream is made.
  s->pos = t->pos;
  s->dir = -t->dir;
  vimpl_->streams.push_back(std::move(s));
  return vimpl_->streams.back().get();
}
PSTREAM_HANDLE VESSEL::AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3& pos, PARTICLESTREAMSPEC* pss) const {
  PSTREAM_HANDLE h = AddExhaustStream(th, pss);
  if (h) {
    // The handle is the PStream pointer itself, so the cast recovers the stream just created.
    static_cast<PStream*>(h)->pos = pos;
    static_cast<PStream*>(h)->explicitPos = true;
  }
  return h;
}
PSTREAM_HANDLE VESSEL::AddParticleStream(PARTICLESTREAMSPEC* pss, const VECTOR3& pos, const VECTOR3& dir,
                                         double* lvl) const {
  auto s = std::make_unique<PStream>();
  if (pss) s->spec = *pss;
  s->pos = pos;
  s->dir = dir;
  s->explicitPos = true;
  // Stores the pointer itself, not the value it points to.
  s->lvl = lvl;
  vimpl_->streams.push_back(std::move(s));
  return vimpl_->streams.back().get();
}
bool VESSEL::DelExhaustStream(PSTREAM_HANDLE ch) const {
  auto& ss = vimpl_->streams;
  // Removing a stream destroys it, and its handle must not be used again.
  auto it = std::find_if(ss.begin(), ss.end(), [ch](auto& s) { return s.get() == ch; });
  if (it == ss.end()) return false;
  ss.erase(it);
  return true;
}
