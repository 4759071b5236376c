// What a vessel would draw: its records of meshes, attachments, thrusters and
// their flames, particle streams, lights and animations, read out for a front
// end that shows them, and the pose and levels that change every frame.
#include "engine.h"

namespace host {

namespace {

// Gives the position of a thruster in the vessel's list, so the front end can refer to thrusters
// by index; a null or foreign thruster gives -1.
int indexOf(const VesselImpl* v, const Thruster* t) {
  for (size_t i = 0; i < v->thrusters.size(); ++i)
    if (v->thrusters[i].get() == t) return static_cast<int>(i);
  return -1;
}

// A null texture gives an empty name.
std::string textureName(SURFHANDLE tex) { return tex ? static_cast<Texture*>(tex)->name : std::string(); }

// Each point carries its peer's vessel name when it is linked to a peer with an owner, and an
// empty name otherwise. Parent points and child points end up in one list, parents first.
void readAttachments(const std::vector<std::unique_ptr<Attachment>>& points, VesselLook& look) {
  for (const auto& a : points)
    look.attachments.push_back(
        {a->toparent, a->pos, a->dir, a->rot, a->id, a->peer && a->peer->owner ? a->peer->owner->name : ""});
}

// The parent is found by pointer among this animation's components; a component with no parent
// keeps the default parent value of out.
LookComponent component(const Animation& anim, const AnimComp& c) {
  LookComponent out;
  out.state0 = c.s0;
  out.state1 = c.s1;
  for (size_t i = 0; i < anim.comps.size(); ++i)
    if (anim.comps[i].get() == c.parent) out.parent = static_cast<int>(i);
  const MGROUP_TRANSFORM* t = c.trans;
  // Without a transform, only the states and the parent are filled in.
  if (!t) return out;
  out.type = t->Type();
  out.mesh = static_cast<int>(t->mesh);
  if (t->grp) out.groups.assign(t->grp, t->grp + t->ngrp);
  // A rotation gives ref, axis and angle, a translation gives only vec, and a scale gives ref and
  // vec; any other type adds nothing.
  switch (t->Type()) {
    case MGROUP_TRANSFORM::ROTATE: {
      auto* r = static_cast<const MGROUP_ROTATE*>(t);
      out.ref = r->ref, out.vec = r->axis, out.angle = r->angle;
      break;
    }
    case MGROUP_TRANSFORM::TRANSLATE:
      out.vec = static_cast<const MGROUP_TRANSLATE*>(t)->shift;
      break;
    case MGROUP_TRANSFORM::SCALE: {
      auto* s = static_cast<const MGROUP_SCALE*>(t);
      out.ref = s->ref, out.vec = s->scale;
      break;
    }
    default: break;
  }
  return out;
}

// The level a stream shows: its thruster's, or the one its module keeps for it.
double streamLevel(const PStream& s) {
  // A thruster's level takes precedence over the module's stored one; with neither, the stream
  // shows 0.
  if (s.th) return s.th->current();
  return s.lvl ? *s.lvl : 0;
}

}  // namespace

VesselLook describeVessel(OBJHANDLE h) {
  VesselLook look;
  // Anything that is not a vessel gives an empty look.
  if (!isVessel(h)) return look;
  const VesselImpl* v = V(h);
  look.name = v->name;
  look.cls = v->className;
  look.size = v->size;
  look.cs = v->cs;
  look.cameraOffset = v->caps.cameraOffset;
  // Emptied slots are skipped, but each listed mesh keeps its slot index i, so look indices match
  // those returned by AddMesh.
  for (size_t i = 0; i < v->meshes.size(); ++i)
    if (v->meshes[i].used) look.meshes.push_back({static_cast<int>(i), v->meshes[i].name, v->meshes[i].ofs, v->meshes[i].vis});
  readAttachments(v->attParent, look);
  readAttachments(v->attChild, look);
  for (const auto& t : v->thrusters) look.thrusters.push_back({t->pos, t->dir, t->max0});
  for (const Exhaust& e : v->exhausts)
    look.exhausts.push_back({indexOf(v, e.th), e.lscale, e.wscale, e.pos, e.dir, textureName(e.tex)});
  for (const auto& s : v->streams)
    look.streams.push_back({reinterpret_cast<uintptr_t>(s.get()), s->th ? indexOf(v, s->th) : -1,
                            s->explicitPos || !s->th ? s->pos : s->th->pos, s->th && !s->explicitPos ? -s->th->dir : s->dir,
                            s->spec, textureName(s->spec.tex)});
  for (const auto& l : v->lights)
    if (auto* p = dynamic_cast<const PointLight*>(l.get()))
      look.lights.push_back({p->pos, p->range, p->att0, p->att1, p->att2, p->diffuse});
  for (const Animation& a : v->anims) {
    LookAnimation la;
    la.used = a.used;
    for (const auto& c : a.comps) la.comps.push_back(component(a, *c));
    look.anims.push_back(std::move(la));
  }
  return look;
}

VesselPose poseOf(OBJHANDLE h) {
  VesselPose pose;
  if (!isVessel(h)) return pose;
  const VesselImpl* v = V(h);
  // The planet frame: the ground and whatever stands on it keep still.
  const MATRIX3 Pt = transp(planet::rot(planetAngle()));
  pose.pos = mul(Pt, v->pos);
  pose.R = mul(Pt, v->R);
  pose.density = v->rho;
  pose.pressure = v->press;
  for (const auto& t : v->thrusters) pose.thrusterLevels.push_back(t->current());
  for (const auto& s : v->streams) pose.streamLevels.push_back(streamLevel(*s));
  // Deleted animations report 0, so the list stays aligned with animation indices.
  for (const Animation& a : v->anims) pose.animStates.push_back(a.used ? a.state : 0);
  return pose;
}

}  // namespace host
