#include "anim_seq.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void fillSequences(AnimSeq* seq, const AnimSeqDef* defs, int n) {
  for (int i = 0; i < n; ++i) {
    AnimSeq& s = seq[i];
    const AnimSeqDef& d = defs[i];
    s.anim = 0;
    s.locked = 0;
    s.toggle = 0;
    s.key = d.key;
    s.state = -2;
    s.speed = d.speed;
    s.pos = 0.0;
    s.defaultState = 0.0;
    s.ncomp = d.ncomp;
    for (int c = 0; c < d.ncomp; ++c) {
      const AnimCompDef& cd = d.comps[c];
      AnimComp& k = s.comps[c];
      s.groupLists[c] = cd.groups;
      k.mesh = 0;
      k.id = cd.id;
      k.type = cd.type;
      k.groupList = c;
      k.parent = -1;
      k.ref = cd.ref;
      k.vec = cd.vec;
      k.angle = cd.angle;
      k.state0 = 0.0;
      k.state1 = 1.0;
      k.transform.reset();
      k.handle = nullptr;
    }
  }
}

using Transform = std::variant<MGROUP_ROTATE, MGROUP_TRANSLATE, MGROUP_SCALE>;

static Transform* makeTransform(const AnimComp& c, UINT* list) {
  UINT* groups = list + 1;
  UINT ngroups = list[0];
  switch (c.type) {
    case 0: return new Transform(std::in_place_type<MGROUP_ROTATE>, c.mesh, groups, ngroups, c.ref, c.vec, c.angle);
    case 1: return new Transform(std::in_place_type<MGROUP_TRANSLATE>, c.mesh, groups, ngroups, c.vec);
    default: return new Transform(std::in_place_type<MGROUP_SCALE>, c.mesh, groups, ngroups, c.ref, c.vec);
  }
}

// Finds the component with a given id, searching the sequences in order.
static AnimComp* findComp(AnimSeq* seq, int n, int id, AnimSeq** owner) {
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < seq[i].ncomp; ++c)
      if (seq[i].comps[c].id == id) {
        *owner = &seq[i];
        return &seq[i].comps[c];
      }
  return nullptr;
}

void buildSequences(const VESSEL* v, AnimSeq* seq, int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < seq[i].ncomp; ++c) {
      AnimComp& k = seq[i].comps[c];
      k.transform.reset(makeTransform(k, seq[i].groupLists[k.groupList]));
    }
    seq[i].anim = v->CreateAnimation(seq[i].defaultState);
    total += seq[i].ncomp;
  }
  // Components go to the host in id order so that a parent's handle exists
  // before any of its children is added.
  for (int id = 0; id < total; ++id) {
    AnimSeq* owner = nullptr;
    AnimComp* k = findComp(seq, n, id, &owner);
    if (!k) continue;
    ANIMATIONCOMPONENT_HANDLE parent = nullptr;
    if (k->parent >= 0 && k->parent < total) {
      AnimSeq* pOwner = nullptr;
      if (AnimComp* p = findComp(seq, n, k->parent, &pOwner)) parent = p->handle;
    }
    MGROUP_TRANSFORM* trans = std::visit([](auto& t) -> MGROUP_TRANSFORM* { return &t; }, *k->transform);
    k->handle = v->AddAnimationComponent(owner->anim, k->state0, k->state1, trans, parent);
  }
}

void stepSequences(const VESSEL* v, AnimSeq* seq, int n, double dt) {
  for (int i = 0; i < n; ++i) {
    AnimSeq& s = seq[i];
    double d = s.speed * dt;
    if (s.toggle) {
      if (s.state != 1) continue;
      s.pos = std::fmod(s.pos + d, 1.0);
    } else if (s.state == -1) {
      if (s.pos <= 0.0)
        s.state = -2;
      else
        s.pos = s.pos - d < 0.0 ? 0.0 : s.pos - d;
    } else if (s.state == 1) {
      if (s.pos >= 1.0)
        s.state = 2;
      else
        s.pos = s.pos + d > 1.0 ? 1.0 : s.pos + d;
    } else {
      continue;
    }
    v->SetAnimation(s.anim, s.pos);
  }
}

void toggleSequencesByKey(AnimSeq* seq, int n, DWORD key) {
  for (int i = 0; i < n; ++i) {
    AnimSeq& s = seq[i];
    if (s.locked || s.key != key) continue;
    if (s.toggle)
      s.state = s.state == 0 ? 1 : 0;
    else if (s.state == 1 || s.state == 2)
      s.state = -1;
    else if (s.state == -2 || s.state == -1)
      s.state = 1;
    else
      s.state = 2;
  }
}

void saveSequences(FILEHANDLE scn, const AnimSeq* seq, int n) {
  char item[32], value[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(item, sizeof item, "ANIM_%d", i);
    std::snprintf(value, sizeof value, "%d %0.4f", seq[i].state, seq[i].pos);
    oapiWriteScenario_string(scn, item, value);
  }
}

// The states a sequence can be in: closed, closing, opening, open; a cyclic
// one is running or stopped.
static bool validState(const AnimSeq& s, long state) {
  if (s.toggle) return state == 0 || state == 1;
  return state == -2 || state == -1 || state == 1 || state == 2;
}

// The fields are read one after the other rather than at fixed columns, so a
// short or hand-edited line can never be read past its end; each is read in
// full, so that a number too large for its field is refused, not wrapped.
bool loadSequenceLine(const VESSEL* v, AnimSeq* seq, int n, const char* line) {
  if (_strnicmp(line, "ANIM_", 5) != 0) return false;
  if (!std::isdigit((unsigned char)line[5])) return true;  // no index: not one of ours
  char* end = nullptr;
  long idx = std::strtol(line + 5, &end, 10);
  if (idx >= n) return true;
  const char* p = end;
  const long state = std::strtol(p, &end, 10);
  const bool haveState = end != p;
  p = end;
  const double pos = std::strtod(p, &end);
  const bool havePos = end != p;
  if (!haveState || !havePos || !validState(seq[idx], state) || !std::isfinite(pos)) {
    char msg[400];
    std::snprintf(msg, sizeof msg, "%s: scenario line ignored, expected \"ANIM_<i> <state> <position>\": %.300s",
                  v->GetName(), line);
    oapiWriteLog(msg);
    return true;
  }
  AnimSeq& s = seq[idx];
  s.state = static_cast<int>(state);
  s.pos = pos < 0.0 ? 0.0 : (pos > 1.0 ? 1.0 : pos);
  v->SetAnimation(s.anim, s.pos);
  return true;
}
