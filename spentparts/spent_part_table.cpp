// One row per spent-part class. Boosters and stages are big (size 40 m, cross
// sections 220/220/35 m2); fairing halves and the interstage are small.
#include "spent_part_table.h"

#include <cmath>

namespace {

// Directions of the Rs1 aft flames, which lie in the x-y plane at 56 degrees from +x toward -y or
// +y.
const double cos56 = std::cos(56.0 * RAD), sin56 = std::sin(56.0 * RAD);
// Direction of the single solid-booster flame, at 30 degrees from +x toward +z.
const double cos30 = std::cos(30.0 * RAD), sin30 = std::sin(30.0 * RAD);

// Liquid boosters: ten small flames at the separation-motor nozzles.
const SpentPartFlame liquidFlames[] = {
    {_V(1.919, -0.179, 16), _V(1, 0, 0)},        {_V(1.919, 0.179, 16), _V(1, 0, 0)},
    {_V(1.781, -1.516, 13.614), _V(1, 0, 0)},    {_V(1.781, -1.516, 13.206), _V(1, 0, 0)},
    {_V(1.781, 1.516, 13.614), _V(1, 0, 0)},     {_V(1.781, 1.516, 13.206), _V(1, 0, 0)},
    {_V(1.781, -1.516, -13.456), _V(1, 0, 0)},   {_V(1.781, -1.516, -13.88), _V(1, 0, 0)},
    {_V(1.781, 1.516, -13.456), _V(1, 0, 0)},    {_V(1.781, 1.516, -13.88), _V(1, 0, 0)},
};

// Rs1 boosters: the upper cluster draws its third nozzle twice (a doubled,
// brighter flame there); the installed boosters have always looked like that.
const SpentPartFlame rs1Flames[] = {
    {_V(0, -1.89, 15.15), _V(1, 0, 0)},
    {_V(0, -1.89, 14.91), _V(1, 0, 0)},
    {_V(0, 1.89, 15.15), _V(1, 0, 0)},
    {_V(0, 1.89, 14.91), _V(1, 0, 0)},
    {_V(0, 1.89, 15.15), _V(1, 0, 0)},
    {_V(1.48, -0.177, 16.457), _V(1, 0, 0)},
    {_V(1.48, 0.177, 16.457), _V(1, 0, 0)},
    {_V(0.877, -1.637, -18.82), _V(cos56, -sin56, 0)},
    {_V(1.13, -1.621, -18.82), _V(cos56, -sin56, 0)},
    {_V(0.877, 1.637, -18.82), _V(cos56, sin56, 0)},
    {_V(1.13, 1.621, -18.82), _V(cos56, sin56, 0)},
};

// One flame at z = 19 m; createBoosterSet mirrors its x for the right booster.
const SpentPartFlame srbFlames[] = {
    {_V(1, 0, 19), _V(cos30, 0, sin30)},
};

// Fields are length, width, flames and count; createBoosterSet loops exactly count times over
// flames, so the count must equal the array's length (10, 11 and 1 here).
const SpentPartFlameSet liquidSet = {5, 0.3, liquidFlames, 10};
const SpentPartFlameSet rs1Set = {15, 1.2, rs1Flames, 11};
const SpentPartFlameSet srbSet = {15, 0.8, srbFlames, 1};

// Boosters, retro stages and the second and third stages use bigCs; the interstage and the fairing
// halves use smallCs.
const VECTOR3 bigCs = _V(220, 220, 35);
const VECTOR3 smallCs = _V(3, 3, 1.8);

SpentPartRow base(const char* name, double size, double mass, VECTOR3 cs, const char* mesh, bool zeroScales,
                   ThrustSet set) {
  // Value-initialised, so fields no helper sets (flames, ring, push direction) stay zero or null;
  // an inert row's null flames are never read, because createBoosterSet runs only for
  // ThrustSet::Booster.
  SpentPartRow s{};
  s.name = name;
  s.size = size;
  s.emptyMass = mass;
  s.crossSections = cs;
  s.mesh = mesh;
  s.zeroMomentScales = zeroScales;
  s.thrustSet = set;
  return s;
}

// Every booster shares size 40 m, 86183 kg and nonzero moment scales; its flames pointer must not
// be null, since createBoosterSet dereferences it.
SpentPartRow booster(const char* name, const char* mesh, double side, double sepFwd, VECTOR3 contrail,
                      double lifetime, const SpentPartFlameSet* flames) {
  SpentPartRow s = base(name, 40, 86183, bigCs, mesh, false, ThrustSet::Booster);
  s.side = side;
  s.sepFwdThrust = sepFwd;
  s.contrailPos = contrail;
  s.contrailLifetime = lifetime;
  s.flames = flames;
  return s;
}

// Retro stages are 36490 kg with zeroed moment scales; radius and z place the 16 ring flames that
// createRetroRing spreads 22.5 degrees apart.
SpentPartRow retroStage(const char* name, const char* mesh, double radius, double z) {
  SpentPartRow s = base(name, 40, 36490, bigCs, mesh, true, ThrustSet::RetroRing);
  s.ringRadius = radius;
  s.ringZ = z;
  return s;
}

// The sign of pushX is the push direction: 1 gives (1, 0, 0) for Tfairing1_1 and -1 gives (-1, 0,
// 0) for Tfairing1_2.
SpentPartRow fairingHalf(const char* name, const char* mesh, double pushX) {
  SpentPartRow s = base(name, 6, 1050, smallCs, mesh, true, ThrustSet::FairingPush);
  s.pushDir = _V(pushX, 0, 0);
  return s;
}

// Rows are found by the SpentPartId value, not by name, so they must follow the enum's order:
// Ts1sm is enumerator 7 and the eighth row.
const SpentPartRow table[] = {
    booster("Ts1smbstII_1", "talvor\\Ts1sm-bst_1", -1, 149500, _V(-1.0143, 0, -21.7), 0.3, &liquidSet),
    booster("Ts1smbstII_2", "talvor\\Ts1sm-bst_2", +1, 149500, _V(1.0143, 0, -21.7), 0.3, &liquidSet),
    booster("Rs1bst_1", "talvor\\Rs1-bst_1", -1, 150000, _V(0, 0, -22.75), 4.0, &rs1Set),
    booster("Rs1bst_2", "talvor\\Rs1-bst_2", +1, 150000, _V(0, 0, -22.75), 4.0, &rs1Set),
    booster("T_SRB_1", "talvor\\srb_1", -1, 150000, _V(0, 0, -22.75), 4.0, &srbSet),
    booster("T_SRB_2", "talvor\\srb_2", +1, 150000, _V(0, 0, -22.75), 4.0, &srbSet),
    retroStage("TalvorS_s1", "talvor\\ts1sm", 3.2, 18.3),
    retroStage("Ts1sm", "talvor\\ts1blockII-burnt", 4, 26.5),
    retroStage("Talvor_H_s1", "talvor\\ts1-burnt", 4, 20.5),
    base("Talvor_s2", 40, 36490, bigCs, "talvor\\ts2", false, ThrustSet::None),
    base("Talvor_s3", 40, 36490, bigCs, "talvor\\ts3", true, ThrustSet::None),
    base("QMS_Interstage", 6, 800, smallCs, "talvor\\QMSInterstage", true, ThrustSet::None),
    fairingHalf("Tfairing1_1", "talvor\\Tfairing1_1", 1),
    fairingHalf("Tfairing1_2", "talvor\\Tfairing1_2", -1),
    fairingHalf("Tfairing3_2", "talvor\\Tfairing3_2", -1),
    fairingHalf("Tfairing3short_1", "talvor\\Tfairing3short_1", 1),
    fairingHalf("Tfairing3custom_1", nullptr, 1),
    fairingHalf("Tfairing3custom_2", nullptr, -1),
};

// Checks only the count, 18 rows for 18 enumerators, not the order; adding an enumerator without a
// row fails to compile.
static_assert(sizeof(table) / sizeof(table[0]) == static_cast<int>(SpentPartId::Tfairing3custom_2) + 1,
              "one row per spent-part class");

}  // namespace

// No range check: the id's integer value indexes the array, and the returned row has static
// storage, so SpentPart's reference to it stays valid.
const SpentPartRow& spentPartRow(SpentPartId id) { return table[static_cast<int>(id)]; }
