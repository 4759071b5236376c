// PadTb: four separate arms, the clamps and a pair of gates, plus venting streams.
#include "pad_data.h"

namespace {
// In each group list the first entry equals the number of mesh group indices that follow: arm0 has
// 6 followed by six ids.
UINT arm0[] = {6, 80, 93, 169, 191, 250, 13};
UINT arm1[] = {6, 79, 92, 168, 192, 249, 12};
UINT arm2[] = {6, 78, 91, 167, 193, 248, 11};
UINT arm3[] = {4, 86, 174, 194, 255};
UINT clamp0[] = {5, 15, 82, 170, 251, 283};
UINT clamp1[] = {5, 16, 83, 171, 252, 284};
UINT clamp2[] = {5, 17, 84, 172, 253, 285};
UINT clamp3[] = {5, 18, 85, 173, 254, 286};
UINT gateL[] = {6, 19, 89, 188, 195, 281, 94};
UINT gateR[] = {6, 20, 90, 189, 196, 282, 95};

// Six sequences on keys G, K, 1, 2, 3 and 4. Arms use component ids 0–3, the clamps at index 4 use
// ids 4–7, and the two gates use ids 8 and 9.
const AnimSeqDef seqs[6] = {
    {OAPI_KEY_G, 0.116, 1, {{0, 0, {{0.905, -24.0, -9.86}}, {{0, 1, 0}}, 1.047f, arm0}}},
    {OAPI_KEY_K, 0.116, 1, {{1, 0, {{0.905, 6.65, -9.86}}, {{0, 1, 0}}, 1.047f, arm1}}},
    {OAPI_KEY_1, 0.163, 1, {{2, 0, {{0.905, 11.0, -9.86}}, {{0, 1, 0}}, 1.047f, arm2}}},
    {OAPI_KEY_2, 0.163, 1, {{3, 0, {{0.905, 17.1, -9.86}}, {{0, 1, 0}}, 1.047f, arm3}}},
    clampSequence(OAPI_KEY_3, 4, clamp0, clamp1, clamp2, clamp3),
    {OAPI_KEY_4, 0.116, 2,
     {{8, 0, {{-2.75, -15, -10}}, {{0, 1, 0}}, -1.047f, gateL},
      {9, 0, {{2.4, -15, -10}}, {{0, 1, 0}}, 1.047f, gateR}}},
};
}  // namespace

// clampSeq 4 is the clamp entry in seqs. Message 1–4 opens arms 0–3, 5 opens the gates, 6 opens
// everything but the clamps, 7 sets the vents to 1 and 8 sets them to 0.
const PadData padTbData = {
    "Talvor/padtb",
    {{-0.1, -35.6, 4.0}},
    {{0, 1, 0}},
    {{1, 0, 0}},
    6,
    seqs,
    4,
    {{0, -1},
     {1u << 0, -1},
     {1u << 1, -1},
     {1u << 2, -1},
     {1u << 3, -1},
     {1u << 5, -1},
     {(1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5), -1},
     {0, 1},
     {0, 0}},
    PadEffects::VentStreams,
    true,
    false,
    false,
};
