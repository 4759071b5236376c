// The thrust sets of the spent parts: what pushes a part clear of the launcher
// after release, and the flames and contrail that show it.
#include <cmath>

#include "spent_part.h"

namespace {

// Every spent-part thruster is rated at sea level with a fixed specific impulse.
const double pRef = 101400;  // Pa

// The contrail behind a booster's residual burn. One record per module, filled
// at the first class set-up and shared by every booster of the class.
PARTICLESTREAMSPEC specContrail{};
bool specContrailFilled = false;

PARTICLESTREAMSPEC* contrailRecord(double lifetime) {
  char texName[] = "Talvor\\Tcontrail1";
  SURFHANDLE tex = oapiRegisterParticleTexture(texName);
  if (!specContrailFilled) {
    specContrail.flags = 0;
    specContrail.srcsize = 2.4;
    specContrail.srcrate = 150;
    specContrail.v0 = 120;
    specContrail.srcspread = 0.2;
    specContrail.lifetime = lifetime;
    specContrail.growthrate = 14;
    specContrail.atmslowdown = 1.0;
    specContrail.ltype = PARTICLESTREAMSPEC::DIFFUSE;
    specContrail.levelmap = PARTICLESTREAMSPEC::LVL_PSQRT;
    specContrail.lmin = 0;
    specContrail.lmax = 1;
    specContrail.atmsmap = PARTICLESTREAMSPEC::ATM_FLAT;
    specContrail.amin = 1;
    specContrail.amax = 1;
    specContrail.tex = tex;
    specContrailFilled = true;
  }
  return &specContrail;
}

SURFHANDLE exhaustTexture() {
  char texName[] = "Exhaust2";
  return oapiRegisterExhaustTexture(texName);
}

}  // namespace

void SpentPart::createBoosterSet() {
  const VECTOR3 lateral = _V(row.side, 0, 0);
  phResidual = CreatePropellantResource(1000);
  phSep = CreatePropellantResource(1300);
  phKick = CreatePropellantResource(1000);

  thResidual = CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 440000, phResidual, 2837.1736, 0, pRef);
  thSepFwd = CreateThruster(_V(0, 0, 23), lateral, row.sepFwdThrust, phSep, 300, 0, pRef);
  thSepAft = CreateThruster(_V(0, 0, -23), lateral, 149000, phSep, 300, 0, pRef);
  thKick = CreateThruster(_V(0, 0, 0), lateral, 1500000, phKick, 7500, 0, pRef);
  CreateThrusterGroup(&thResidual, 1, THGROUP_MAIN);

  AddExhaustStream(thResidual, row.contrailPos, contrailRecord(row.contrailLifetime));

  // The flames point away from the motors' thrust, so the table's left-booster
  // flames are mirrored in x for the right booster.
  const double s = -row.side;
  SURFHANDLE tex = exhaustTexture();
  const SpentPartFlameSet& set = *row.flames;
  for (int i = 0; i < set.count; ++i) {
    const SpentPartFlame& f = set.flames[i];
    AddExhaust(thSepFwd, set.length, set.width, _V(s * f.pos.x, f.pos.y, f.pos.z),
               _V(s * f.dir.x, f.dir.y, f.dir.z), tex);
  }
}

void SpentPart::createRetroRing() {
  phRetro = CreatePropellantResource(1);
  thRetroMotor = CreateThruster(_V(0, 0, 0), _V(0, 0, -1), 100000, phRetro, 300000, 0, pRef);
  CreateThrusterGroup(&thRetroMotor, 1, THGROUP_MAIN);

  SURFHANDLE tex = exhaustTexture();
  for (int i = 0; i < 16; ++i) {
    double a = (11.25 + 22.5 * i) * RAD;
    VECTOR3 pos = _V(row.ringRadius * std::cos(a), row.ringRadius * std::sin(a), row.ringZ);
    AddExhaust(thRetroMotor, 3.5, 0.1, pos, _V(0, 0, 1), tex);
  }
}

void SpentPart::createFairingPush() {
  phPush = CreatePropellantResource(1);
  thPush = CreateThruster(_V(0, 0, 3), row.pushDir, 300, phPush, 300, 0, pRef);
}
