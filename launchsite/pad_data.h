// What tells the three launch pads apart: mesh, attachment point, animation
// table, effects, the messages they understand and how their clamps follow a
// launcher. Everything else about a pad is common (launch_pad.h).
#pragma once

#include "anim_seq.h"

constexpr int kMaxPadSeqs = 6;
constexpr int kMaxPadMsg = 8;

// A launcher message: the sequences it opens (bit i = sequence i) and, where it
// switches the vent streams, the level they go to (-1: no change).
struct PadMsg {
  unsigned openMask;
  int ventLevel;
};

enum class PadEffects { FloodLights, VentStreams };

struct PadData {
  const char* meshName;
  VECTOR3 attPos, attDir, attRot;
  int nseq;
  const AnimSeqDef* seqs;
  int clampSeq;                  // the base clamps, driven by the rising launcher
  PadMsg msgs[kMaxPadMsg + 1];   // indexed by message id; 0 unused
  PadEffects effects;
  bool latchLiftoffAlt;  // clamps open over the first 6 m above the release altitude;
                         // otherwise over 6 m above kFixedClampAlt
  bool writesStatusFile;  // key A appends the pad's exact position to "TALVORs\\vs.txt"
  bool topCameraOffset;   // camera at (0, 35, -9) instead of (0, -20, 1)
};

constexpr double kFixedClampAlt = 24.0;  // [m]
constexpr double kClampTravel = 6.0;     // [m] of climb that opens the clamps

// The four base clamps, the same geometry on every pad; only the mesh groups differ.
AnimSeqDef clampSequence(DWORD key, int firstId, UINT* g0, UINT* g1, UINT* g2, UINT* g3);

extern const AnimSeqDef padTableA[4];  // PadTa and PadTc
extern const PadData padTaData;
extern const PadData padTbData;
extern const PadData padTcData;
