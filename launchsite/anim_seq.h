// Animation sequences of the ground vessels: arms, clamps and towers that a key
// or a launcher's message swings between two rest positions. One engine serves
// the pads and the crew access tower; each vessel only brings its table.
#pragma once

#include <memory>
#include <variant>

#include "hostapi.h"

constexpr int kMaxSeqComps = 4;  // the base clamps: four rotations in one sequence

// One moving part of a sequence, handed to the host as one animation component.
struct AnimComp {
  int mesh = 0;
  int id = 0;         // unique across the vessel's sequences; parents carry smaller ids
  int type = 0;       // 0 rotation, 1 translation, 2 scaling
  int groupList = 0;  // index into the sequence's groupLists
  int parent = -1;    // id of the parent component, -1 for none
  VECTOR3 ref = {{0, 0, 0}};  // reference point of rotation and scaling
  VECTOR3 vec = {{0, 0, 0}};  // axis, shift or scale factors, passed as they stand
  float angle = 0.0f;         // rad, rotation only
  double state0 = 0.0, state1 = 1.0;
  // Must outlive the host's animation. The component types have no virtual
  // destructor, so each is kept (and destroyed) as the type it was made.
  std::unique_ptr<std::variant<MGROUP_ROTATE, MGROUP_TRANSLATE, MGROUP_SCALE>> transform;
  ANIMATIONCOMPONENT_HANDLE handle = nullptr;
};

// Sequence states: -2 closed, -1 closing, 1 opening, 2 open; cyclic: 1 running, 0 stopped.
struct AnimSeq {
  UINT anim = 0;
  int locked = 0;
  int toggle = 0;
  DWORD key = 0;
  int state = -2;
  double speed = 0.0;  // fraction of the travel per second
  double pos = 0.0;
  double defaultState = 0.0;
  int ncomp = 0;
  UINT* groupLists[kMaxSeqComps] = {};  // each: a count, then that many mesh groups
  AnimComp comps[kMaxSeqComps];
};

// One attachment point of a ground vessel.
struct AttachDef {
  bool toParent = false;
  bool loose = false;
  double range = 0.0;  // capture radius of the manual attach search [m]
  VECTOR3 pos = {{0, 0, 0}}, dir = {{0, 0, 1}}, rot = {{1, 0, 0}};
  char name[255] = "";  // shown on the debug line
  char id[255] = "";    // identifier given to the host
};

// Table rows from which the sequences are filled.
struct AnimCompDef {
  int id;
  int type;
  VECTOR3 ref;
  VECTOR3 vec;
  float angle;
  UINT* groups;  // count first
};
struct AnimSeqDef {
  DWORD key;
  double speed;
  int ncomp;
  AnimCompDef comps[kMaxSeqComps];
};

// Fill the records from a table: closed, at 0, mesh 0, no parents, whole travel.
void fillSequences(AnimSeq* seq, const AnimSeqDef* defs, int n);
// Create the host animations and add every component in increasing id order.
void buildSequences(const VESSEL* v, AnimSeq* seq, int n);
// Advance the moving sequences by one step of dt seconds.
void stepSequences(const VESSEL* v, AnimSeq* seq, int n, double dt);
// A key press: every unlocked sequence on that key reverses or starts.
void toggleSequencesByKey(AnimSeq* seq, int n, DWORD key);
// One "ANIM_<i>" line per sequence: state and position.
void saveSequences(FILEHANDLE scn, const AnimSeq* seq, int n);
// A scenario line: false if it is not a sequence line (the caller hands it to
// the host). A sequence line with a bad index or bad numbers is skipped with a
// log line; a good one is applied at once, state included.
bool loadSequenceLine(const VESSEL* v, AnimSeq* seq, int n, const char* line);
