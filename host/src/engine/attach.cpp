// Attachments: a child hangs on a parent with its to-parent point on the
// parent's child point, its dir opposite the parent's and its rot aligned. It
// moves rigidly with the parent and takes no part in the dynamics.
#include <algorithm>

#include "engine.h"

using namespace host;

namespace host {

namespace {
// Orthonormal frame (columns) from a direction and a reference for its rotation.
MATRIX3 pointFrame(const VECTOR3& dir, const VECTOR3& rot) {
  VECTOR3 d = length(dir) > 0 ? unit(dir) : _V(0, 0, 1);
  VECTOR3 r = rot - d * dotp(rot, d);
  if (length(r) < 1e-9) r = std::abs(d.x) < 0.9 ? _V(1, 0, 0) - d * d.x : _V(0, 1, 0) - d * d.y;
  r = unit(r);
  VECTOR3 c = crossp(d, r);
  return _M(d.x, r.x, c.x, d.y, r.y, c.y, d.z, r.z, c.z);
}

Attachment* A(ATTACHMENTHANDLE h, const VesselImpl* v) {
  for (auto& a : v->attParent)
    if (a.get() == h) return a.get();
  for (auto& a : v->attChild)
    if (a.get() == h) return a.get();
  return nullptr;
}

// Break a joint, leaving both vessels' records consistent.
void unlink(Attachment* a) {
  if (!a || !a->peer) return;
  a->peer->peer = nullptr;
  a->peer = nullptr;
}

// The state a freed child starts from: its current placement, flying freely
// (or standing, if its root stands and nothing moves it).
void release(VesselImpl* child, const VECTOR3& dv) {
  child->vel += dv;
  child->setGroundContact(false);
}

// How a child hangs on its parent: M maps the child frame into the parent
// frame, rel is the child's CG in the parent frame.
void hangOf(const Attachment* cp, MATRIX3& M, VECTOR3& rel) {
  const Attachment* pp = cp->peer;
  MATRIX3 Ap = pointFrame(-pp->dir, pp->rot);
  MATRIX3 Ac = pointFrame(cp->dir, cp->rot);
  M = mul(Ap, transp(Ac));
  rel = pp->pos - mul(M, cp->pos);
}
}  // namespace

void offsetInRoot(const VesselImpl* v, MATRIX3& M, VECTOR3& rel) {
  const Attachment* cp = v->parentLink();
  if (!cp) {
    M = identity();
    rel = _V(0, 0, 0);
    return;
  }
  MATRIX3 Mp, Mc;
  VECTOR3 relP, relC;
  offsetInRoot(cp->peer->owner, Mp, relP);
  hangOf(cp, Mc, relC);
  M = mul(Mp, Mc);
  rel = relP + mul(Mp, relC);
}

void placeChild(VesselImpl* c) {
  Attachment* cp = c->parentLink();
  if (!cp) return;
  Attachment* pp = cp->peer;
  VesselImpl* p = pp->owner;
  MATRIX3 M;
  VECTOR3 rel;
  hangOf(cp, M, rel);
  c->R = mul(p->R, M);
  c->pos = p->pos + mul(p->R, rel);
  c->vel = p->vel + mul(p->R, crossp(rel, p->omega));
  c->omega = tmul(M, p->omega);
  c->setGroundContact(false);  // a child reports its root's status; it is never anchored itself
  for (auto& a : c->attChild)
    if (a->peer) placeChild(a->peer->owner);
}

void detach(VesselImpl* c, double vel) {
  Attachment* cp = c->parentLink();
  if (!cp) return;
  Attachment* pp = cp->peer;
  VesselImpl* p = pp->owner;
  placeChild(c);
  VECTOR3 dv = mul(p->R, pp->dir) * (vel / std::max(length(pp->dir), 1e-12));
  unlink(cp);
  release(c, dv);
  tellChange({.kind = WorldChange::Released, .vessel = c, .other = p});
  // A child let go by a standing parent, with nothing to push it, stands too.
  if (p->root()->landed && vel == 0 && c->altitudeAboveClearance() <= 0.01) c->captureSurface();
}

void freeAttachments(VesselImpl* v) {
  for (auto& a : v->attChild)
    if (a->peer) detach(a->peer->owner, 0.0);
  if (v->parentLink()) detach(v, 0.0);
}

}  // namespace host

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot,
                                          const char* id, bool loose) const {
  auto a = std::make_unique<Attachment>();
  a->owner = vimpl_;
  a->toparent = toparent;
  a->pos = pos;
  a->dir = dir;
  a->rot = rot;
  a->id = id ? id : "";
  a->loose = loose;
  auto& list = toparent ? vimpl_->attParent : vimpl_->attChild;
  list.push_back(std::move(a));
  return list.back().get();
}

bool VESSEL::DelAttachment(ATTACHMENTHANDLE h) const {
  Attachment* a = A(h, vimpl_);
  if (!a) return false;
  if (a->peer) {
    VesselImpl* child = a->toparent ? vimpl_ : a->peer->owner;
    detach(child, 0.0);
  }
  auto& list = a->toparent ? vimpl_->attParent : vimpl_->attChild;
  list.erase(std::find_if(list.begin(), list.end(), [a](auto& p) { return p.get() == a; }));
  return true;
}

void VESSEL::ClearAttachments() const {
  freeAttachments(vimpl_);
  vimpl_->attParent.clear();
  vimpl_->attChild.clear();
}

void VESSEL::SetAttachmentParams(ATTACHMENTHANDLE h, const VECTOR3& pos, const VECTOR3& dir,
                                 const VECTOR3& rot) const {
  Attachment* a = A(h, vimpl_);
  if (!a) return;
  a->pos = pos;
  a->dir = dir;
  a->rot = rot;
  if (a->peer) placeChild(a->toparent ? vimpl_ : a->peer->owner);
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE h, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const {
  if (Attachment* a = A(h, vimpl_)) {
    pos = a->pos;
    dir = a->dir;
    rot = a->rot;
  }
}

const char* VESSEL::GetAttachmentId(ATTACHMENTHANDLE h) const {
  Attachment* a = A(h, vimpl_);
  return a ? a->id.c_str() : nullptr;
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE h) const {
  Attachment* a = A(h, vimpl_);
  return a && a->peer ? a->peer->owner : nullptr;
}

DWORD VESSEL::AttachmentCount(bool toparent) const {
  return (DWORD)(toparent ? vimpl_->attParent.size() : vimpl_->attChild.size());
}

DWORD VESSEL::GetAttachmentIndex(ATTACHMENTHANDLE h) const {
  for (size_t i = 0; i < vimpl_->attParent.size(); ++i)
    if (vimpl_->attParent[i].get() == h) return (DWORD)i;
  for (size_t i = 0; i < vimpl_->attChild.size(); ++i)
    if (vimpl_->attChild[i].get() == h) return (DWORD)i;
  return (DWORD)-1;
}

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const {
  auto& list = toparent ? vimpl_->attParent : vimpl_->attChild;
  return i < list.size() ? list[i].get() : nullptr;
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const {
  if (!isVessel(child) || child == vimpl_) return false;
  VesselImpl* c = V(child);
  Attachment* pp = A(attachment, vimpl_);
  Attachment* cp = A(child_attachment, c);
  if (!pp || pp->toparent || !cp || !cp->toparent) return false;
  // No loops: the child must not be this vessel's ancestor.
  for (const VesselImpl* p = vimpl_; p; p = p->parent())
    if (p == c) return false;
  if (pp->peer) detach(pp->peer->owner, 0.0);  // the point held another vessel
  if (c->parentLink()) detach(c, 0.0);          // the child hung elsewhere
  pp->peer = cp;
  cp->peer = pp;
  placeChild(c);
  tellChange({.kind = WorldChange::Attached, .vessel = c, .other = vimpl_});
  return true;
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const {
  Attachment* pp = A(attachment, vimpl_);
  if (!pp || pp->toparent || !pp->peer) return false;
  detach(pp->peer->owner, vel);
  return true;
}
