// The pads' effect thrusters: they push nothing (or next to nothing) and exist
// to carry floodlight beams or venting streams.
#include "ground_caps.h"
#include "launch_pad.h"

namespace {
// One record for the whole module; the texture is taken from the first set-up.
PARTICLESTREAMSPEC ventStream = {0,    0.05, 300, 20, 0.15, 0.3, 0.01, 1.0, PARTICLESTREAMSPEC::EMISSIVE,
                                 PARTICLESTREAMSPEC::LVL_FLAT, 1, 1, PARTICLESTREAMSPEC::ATM_FLAT, 1, 1, nullptr};

// One floodlight beam: where the exhaust sits on the pad and which way it points.
struct Beam {
  VECTOR3 pos, dir;
};
// Four beams from the pad's corners at y = -35, each leaning upward and inward: the x direction
// has the opposite sign to the x position.
const Beam beams[4] = {
    {{{9, -35, -10}}, {{-0.15, 1, 0.15}}},
    {{{-9, -35, -10}}, {{0.15, 1, 0.15}}},
    {{{9, -35, 11}}, {{-0.15, 1, -0.15}}},
    {{{-9, -35, 11}}, {{0.15, 1, -0.15}}},
};

struct Vent {
  VECTOR3 pos, dir;
};
// Four vents at y = -36, each blowing level and diagonally outward from its corner.
const Vent vents[4] = {
    {{{-5.5, -36, 9}}, {{-1, 0, 1}}},
    {{{5.5, -36, 9}}, {{1, 0, 1}}},
    {{{5.5, -36, 0}}, {{1, 0, -1}}},
    {{{-5.5, -36, 0}}, {{-1, 0, -1}}},
};
}  // namespace

void LaunchPad::createEffects() {
  const VECTOR3 origin = _V(0, 0, 0);
  // Floodlight pads give their thrusters zero thrust, so the engine controls only light the beams.
  // Vent pads give retro and hover 1 N.
  if (pad.effects == PadEffects::FloodLights) {
    thLight = createEffectThruster(this, origin, _V(0, 0, -1), 0.0, phDummy);
    thHover = createEffectThruster(this, origin, _V(0, 1, 0), 0.0, phDummy);
    thg[0] = CreateThrusterGroup(&thLight, 1, THGROUP_MAIN);
    // The retro group is created empty so that all three groups exist on every pad.
    thg[1] = CreateThrusterGroup(nullptr, 0, THGROUP_RETRO);
    thg[2] = CreateThrusterGroup(&thHover, 1, THGROUP_HOVER);
    SURFHANDLE lux = oapiRegisterExhaustTexture(const_cast<char*>("KELD\\Lux"));
    // All four beams hang on the one main thruster, so the main throttle lights them together.
    for (const Beam& b : beams) AddExhaust(thLight, 80, 5, b.pos, b.dir, lux);
  } else {
    thRetro = createEffectThruster(this, origin, _V(0, 0, -1), 1.0, phDummy);
    thHover = createEffectThruster(this, origin, _V(0, 1, 0), 1.0, phDummy);
    thg[0] = CreateThrusterGroup(nullptr, 0, THGROUP_MAIN);
    thg[1] = CreateThrusterGroup(&thRetro, 1, THGROUP_RETRO);
    thg[2] = CreateThrusterGroup(&thHover, 1, THGROUP_HOVER);
    SURFHANDLE tex = oapiRegisterParticleTexture(const_cast<char*>("Talvor//LRBcontrail1"));
    // ventStream is shared by the whole module, so only the first pad that sets it up stores its
    // texture. Later pads reuse it.
    if (!ventStream.tex) ventStream.tex = tex;
    for (int i = 0; i < 4; ++i) {
      // The vents belong to no group and have zero thrust. Only clbkGeneric sets their level,
      // through thVent.
      thVent[i] = createEffectThruster(this, vents[i].pos, vents[i].dir, 0.0, phDummy);
      AddExhaustStream(thVent[i], &ventStream);
    }
  }
}
