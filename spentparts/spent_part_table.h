// The spent-part family as data: one row per vessel class of the family. A row
// says what the part weighs, what it looks like and which thrust set it burns
// after release; the engine in spent_part.cpp builds the vessel from it.
#pragma once

#include "hostapi.h"

enum class SpentPartId {
  Ts1smbstII_1,
  Ts1smbstII_2,
  Rs1bst_1,
  Rs1bst_2,
  T_SRB_1,
  T_SRB_2,
  TalvorS_s1,
  Ts1sm,
  Talvor_H_s1,
  Talvor_s2,
  Talvor_s3,
  QMS_Interstage,
  Tfairing1_1,
  Tfairing1_2,
  Tfairing3_2,
  Tfairing3short_1,
  Tfairing3custom_1,
  Tfairing3custom_2,
};

enum class ThrustSet {
  Booster,      // residual burn, two separation motors and a kick motor, all lateral but the residual
  RetroRing,    // one retro motor behind a ring of small flames
  FairingPush,  // a short sideways push, no flames
  None,         // inert parts
};

struct SpentPartFlame {
  VECTOR3 pos, dir;
};

// The separation-motor flames of a booster pair, written for the left booster
// (flame sign +1); the right booster draws them mirrored in x.
struct SpentPartFlameSet {
  double length, width;
  const SpentPartFlame* flames;
  int count;
};

struct SpentPartRow {
  const char* name;
  double size;            // m
  double emptyMass;       // kg
  VECTOR3 crossSections;  // m2
  const char* mesh;       // null: the launcher adds the mesh after creating the part
  bool zeroMomentScales;  // bank and pitch moment scales set to 0
  ThrustSet thrustSet;

  // Booster: side is the sign of the lateral thrust (+1 right booster, -1 left).
  double side;
  double sepFwdThrust;       // N
  VECTOR3 contrailPos;       // contrail stream on the residual thruster
  double contrailLifetime;   // s
  const SpentPartFlameSet* flames;

  // Retro ring: flames on a circle of this radius at this height.
  double ringRadius, ringZ;  // m

  // Fairing push direction.
  VECTOR3 pushDir;
};

const SpentPartRow& spentPartRow(SpentPartId id);
