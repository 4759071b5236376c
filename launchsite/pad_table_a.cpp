// Arms and clamps of the PadTa and PadTc meshes (same mesh layout).
#include "pad_data.h"

namespace {
UINT lowerArm[] = {5, 83, 93, 167, 231, 18};
UINT upperArm1[] = {5, 81, 91, 165, 229, 16};
UINT upperArm2[] = {3, 89, 172, 236};
UINT clamp0[] = {5, 20, 85, 168, 232, 262};
UINT clamp1[] = {5, 21, 86, 169, 233, 263};
UINT clamp2[] = {5, 22, 87, 170, 234, 264};
UINT clamp3[] = {5, 23, 88, 171, 235, 265};
UINT middleArm[] = {5, 82, 92, 166, 230, 17};
}  // namespace

// type 0 = rotation; angles in rad, speeds in fractions of the travel per second
const AnimSeqDef padTableA[4] = {
    {OAPI_KEY_K, 0.116, 1, {{0, 0, {{0.905, -24.0, -9.86}}, {{0, 1, 0}}, 1.047f, lowerArm}}},
    {OAPI_KEY_G, 0.163, 2,
     {{2, 0, {{0.905, 11.0, -9.86}}, {{0, 1, 0}}, 1.047f, upperArm1},
      {3, 0, {{0.905, 17.1, -9.86}}, {{0, 1, 0}}, 1.047f, upperArm2}}},
    clampSequence(OAPI_KEY_1, 4, clamp0, clamp1, clamp2, clamp3),
    {OAPI_KEY_0, 0.116, 1, {{1, 0, {{0.905, 6.65, -9.86}}, {{0, 1, 0}}, 1.047f, middleArm}}},
};

AnimSeqDef clampSequence(DWORD key, int firstId, UINT* g0, UINT* g1, UINT* g2, UINT* g3) {
  return {key,
          0.813,
          4,
          {{firstId, 0, {{-5.17, -32.9, -0.758}}, {{-1, 0, 1}}, 1.134f, g0},
           {firstId + 1, 0, {{-5.17, -32.9, 9.69}}, {{-1, 0, -1}}, -1.134f, g1},
           {firstId + 2, 0, {{4.86, -32.9, 9.69}}, {{1, 0, -1}}, 1.134f, g2},
           {firstId + 3, 0, {{4.86, -32.9, -0.758}}, {{-1, 0, -1}}, 1.134f, g3}}};
}
