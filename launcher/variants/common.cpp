/*
 * Fills parts of a VariantDesc or StageConfig that several launcher variants share. Each helper
 * writes fixed array slots and their counts directly, and the variants call the helpers they need
 * inside their own make() before setting their remaining fields. Several helpers depend on each
 * other's layout: flame and plume entries name engine and thruster slots by index, rcsFlames6
 * assumes the slot order that rcsLayout6 writes, and orlenaUnderOwnTower reads the second-stage
 * tank, which must already be set. The particle-stream records all come from one local builder
 * whose argument order follows the PARTICLESTREAMSPEC fields.
 */
#include "variants/common.h"

namespace talvor {

void rcsLayout6(StageConfig& sc, double thrust, double isp, double yawX, double pbX, double z, double pbThrust) {
  // A pbThrust of zero or below, the default, gives the pitch/bank quartet the same force as the
  // yaw pair.
  const double pb = pbThrust > 0 ? pbThrust : thrust;
  sc.nRcs = 6;
  // Slot order matters because flame tables such as rcsFlames6 refer to thrusters 0 to 5 by index.
  // Each yaw thruster pushes along x from its own side, and the quartet pushes along y.
  sc.rcs[0] = {{-yawX, 0, z}, {1, 0, 0}, thrust, isp, RCS_YAWLEFT};
  sc.rcs[1] = {{yawX, 0, z}, {-1, 0, 0}, thrust, isp, RCS_YAWRIGHT};
  // Each quartet thruster belongs to one pitch group and one bank group. Pitch up fires 2 and 3,
  // which push the same way (-y) at x = -pbX and +pbX. Bank left fires 2 and 5, which push in
  // opposite directions on opposite sides and so form a roll couple.
  sc.rcs[2] = {{-pbX, 0, z}, {0, -1, 0}, pb, isp, RCS_PITCHUP | RCS_BANKLEFT};
  sc.rcs[3] = {{pbX, 0, z}, {0, -1, 0}, pb, isp, RCS_PITCHUP | RCS_BANKRIGHT};
  sc.rcs[4] = {{-pbX, 0, z}, {0, 1, 0}, pb, isp, RCS_PITCHDOWN | RCS_BANKRIGHT};
  sc.rcs[5] = {{pbX, 0, z}, {0, 1, 0}, pb, isp, RCS_PITCHDOWN | RCS_BANKLEFT};
}

void rcsFlames6(StageConfig& sc, double px, double py, double pz, double yx, double yz1, double yz2, double length) {
  // Eight flames serve six thrusters. The leading number of each entry is the thruster slot from
  // rcsLayout6, so yaw thrusters 0 and 1 each get two flames, at yz1 and yz2. Every flame points
  // opposite to its thruster's force: thruster 2 pushes -y, so its flame points +y. Width is fixed
  // at 0.1, and pz is independent of the z given to rcsLayout6.
  sc.nRcsFlames = 8;
  sc.rcsFlames[0] = {2, {-px, py, pz}, {0, 1, 0}, length, 0.1};
  sc.rcsFlames[1] = {3, {px, py, pz}, {0, 1, 0}, length, 0.1};
  sc.rcsFlames[2] = {4, {-px, -py, pz}, {0, -1, 0}, length, 0.1};
  sc.rcsFlames[3] = {5, {px, -py, pz}, {0, -1, 0}, length, 0.1};
  sc.rcsFlames[4] = {0, {-yx, 0, yz1}, {-1, 0, 0}, length, 0.1};
  sc.rcsFlames[5] = {0, {-yx, 0, yz2}, {-1, 0, 0}, length, 0.1};
  sc.rcsFlames[6] = {1, {yx, 0, yz1}, {1, 0, 0}, length, 0.1};
  sc.rcsFlames[7] = {1, {yx, 0, yz2}, {1, 0, 0}, length, 0.1};
}

void ullageRing(StageConfig& sc, double r, double angleDeg, double z) {
  // c and s are the x and y offsets of a point at radius r, angleDeg from the x axis. For r = 4.32
  // and 34 degrees, c is about 3.58 and s about 2.42. The four entries mirror that point through
  // both axes.
  const double c = r * std::cos(angleDeg * RAD), s = r * std::sin(angleDeg * RAD);
  sc.nUllageFlames = 4;
  sc.ullageFlames[0] = {c, s, z};
  sc.ullageFlames[1] = {c, -s, z};
  sc.ullageFlames[2] = {-c, s, z};
  sc.ullageFlames[3] = {-c, -s, z};
}

void coreStack(VariantDesc& d, double rcsThrust, double rcsX, double rcsZ) {
  StageConfig& s = d.stack;
  s.tank = 890000;  // kg
  d.cogElevation = 20.49;
  d.attPadPos = {0, 0, -17.207};
  s.nEngines = 2;
  // Two engines of 7740630 N give the 15481260 N total that the ascent tables divide by.
  s.engineThrust = 7740630;  // N each
  s.engineIsp = 3044.068;
  // Both thrust points sit on the axis, while the flames below are placed at x = -2.1 and +2.1 and
  // tied to engines 0 and 1 by their first field.
  s.enginePos[0] = s.enginePos[1] = {0, 0, -2.45};
  s.flameTexture = "Talvor\\TS1exhaust";
  s.nFlames = 2;
  s.flames[0] = {0, {-2.1, 0, -20.49}, {0, 0, -1}, 15, 2.1};
  s.flames[1] = {1, {2.1, 0, -20.49}, {0, 0, -1}, 15, 2.1};
  // The yaw pair and the pitch/bank quartet share x = -rcsX and +rcsX. The quartet takes the yaw
  // force because pbThrust is left at its default.
  rcsLayout6(s, rcsThrust, 100000, rcsX, rcsX, rcsZ);
  d.nStackPlumes = 4;
  // Each engine gets two plume records, A and B, at the same point, 1.5 m below its flame origin
  // at -20.49.
  d.stackPlumes[0] = {0, {-2.1, 0, -21.99}, SPEC_PLUME_A, true};
  d.stackPlumes[1] = {0, {-2.1, 0, -21.99}, SPEC_PLUME_B, true};
  d.stackPlumes[2] = {1, {2.1, 0, -21.99}, SPEC_PLUME_A, true};
  d.stackPlumes[3] = {1, {2.1, 0, -21.99}, SPEC_PLUME_B, true};
}

void boltRing(VariantDesc& d, double x, double y, double z) {
  // Mirrors one point through the x and y axes into four slots. No count is written here.
  d.boltStreams[0] = {x, y, z};
  d.boltStreams[1] = {x, -y, z};
  d.boltStreams[2] = {-x, y, z};
  d.boltStreams[3] = {-x, -y, z};
}

void commonFairings(VariantDesc& d, double x0, double z0, double x1, double z1, double releaseZ) {
  // Every fairing entry gets the same release names, classes and release point. Only the half
  // meshes and offsets set below differ between entry 0 and entry 1.
  for (FairingShape& f : d.fairing) {
    f.releaseName[0] = "Tfairing1_1";
    f.releaseName[1] = "Tfairing1_2";
    f.releaseClass[0] = "TALVOR\\Tfairing1_1";
    f.releaseClass[1] = "TALVOR\\Tfairing1_2";
    f.releasePos = {2.0883, 0, releaseZ};
  }
  // The halves sit at +x and -x of the axis at the given height, so x0 and x1 set the spacing of
  // the two shapes.
  d.fairing[0].half[0] = {"talvor\\tfairing1_1", {x0, 0, z0}};
  d.fairing[0].half[1] = {"talvor\\tfairing1_2", {-x0, 0, z0}};
  d.fairing[1].half[0] = {"talvor\\Tfairing1_1", {x1, 0, z1}};
  d.fairing[1].half[1] = {"talvor\\tfairing1_2", {-x1, 0, z1}};
  d.fairingSideSpeed = 8;
  d.customFairingSideSpeed = 8;
}

void twinEngineStage2(StageConfig& s2, double isp) {
  s2.nEngines = 2;
  // Two 1138500 N engines make 2277000 N, the second-stage thrust that the ascent tables use.
  s2.engineThrust = 1138500;
  s2.engineIsp = isp;
  // The thrust points lie within millimetres of the axis, while the flames sit 1.38 m to either
  // side.
  s2.enginePos[0] = {0.005, 0.0025, 0};
  s2.enginePos[1] = {-0.005, -0.0025, 0};
  s2.flameTexture = "Talvor\\TS23exhaust";
  s2.nFlames = 2;
  s2.flames[0] = {0, {1.38, 0, -3.7}, {0, 0, -1}, 5, 1};
  s2.flames[1] = {1, {-1.38, 0, -3.7}, {0, 0, -1}, 5, 1};
}

void fourEngineStage2(StageConfig& s2) {
  s2.nEngines = 4;
  // Four engines of 110000 N give 440000 N in all.
  s2.engineThrust = 110000;  // N each
  s2.engineIsp = 4530.0261;
  s2.enginePos[0] = {0.005, 0.0025, 0};
  s2.enginePos[1] = {-0.005, -0.0025, 0};
  s2.enginePos[2] = {0.005, -0.0025, 0};
  s2.enginePos[3] = {-0.005, 0.0025, 0};
  s2.flameTexture = "Talvor\\TS23exhaust";
  s2.nFlames = 4;
  // Flame i belongs to engine i, and the four are placed on the diagonals at (+-1.55, +-1.55).
  s2.flames[0] = {0, {1.55, 1.55, -4}, {0, 0, -1}, 5, 1};
  s2.flames[1] = {1, {-1.55, -1.55, -4}, {0, 0, -1}, 5, 1};
  s2.flames[2] = {2, {1.55, -1.55, -4}, {0, 0, -1}, 5, 1};
  s2.flames[3] = {3, {-1.55, 1.55, -4}, {0, 0, -1}, 5, 1};
}

void heavyUpperStages(VariantDesc& d, double stage3RcsThrust) {
  // second stage
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {21755, true};  // kg, + fairing and payload masses
  s2.tank = 130000;
  s2.pmi = {76, 76, 11};
  s2.cs = {140, 147, 58};
  twinEngineStage2(s2, 4273.7538);
  rcsLayout6(s2, 3500, 92300, 3, 3, -2.45);
  s2.cgShift = 20.49;
  s2.cameraOffset = {0, 0, 20.49};
  ullageRing(s2, 4.32, 34, 0);

  // third stage
  StageConfig& s3 = d.stage3;
  s3.emptyMass = {5393};  // kg, + payload masses
  s3.tank = 33704;
  s3.pmi = {8, 8, 10};
  s3.cs = {39, 40, 55};
  s3.nEngines = 1;
  s3.engineThrust = 440000;  // N
  s3.engineIsp = 4530.026;
  s3.flameTexture = "Talvor\\TS23exhaust";
  s3.nFlames = 4;  // four nozzles of one engine
  s3.flames[0] = {0, {1.55, 1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[1] = {0, {-1.55, -1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[2] = {0, {1.55, -1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[3] = {0, {-1.55, 1.55, -6.07}, {0, 0, -1}, 5, 1};
  rcsLayout6(s3, stage3RcsThrust, 92300, 3, 3, -2.45);
  rcsFlames6(s3, 4.26, 0.4, -1.87, 4.65, -1.87, -1.67, 5);
  s3.cgShift = 14.712;
  s3.cameraOffset = {0, 0, 14.712};

  // meshes above the first stage
  d.stageMesh[1] = {"talvor\\ts2", {0, 0, 25.046}};
  d.stageMesh[2] = {"talvor\\ts3", {0, 0, 32.758}};

  // spent second stage; the third stage lights once it is 15 m away
  d.secondStage = {"Ts2", "TALVOR\\Talvor_s2", {0, 0, 4.5}, {0, 0, -0.8}, 14.712};
  // Matches s3.emptyMass.
  d.upperStageDryMass = 5393;
  d.stage3LightMinDist = 15;
}

void heavyThreeStageAscent(VariantDesc& d) {
  // Each entry is exhaust speed divided by total thrust, which gives seconds of burn per kg of
  // propellant at constant thrust. For example, 890000 kg x 3044.068 / 15481260 is about 175.0 s,
  // and 130000 kg x 4273.7538 / 2277000 is about 244.0 s; these are the two nominal burns below.
  d.burnIspOverThrust[0] = 3044.068 / 15481260;
  d.burnIspOverThrust[1] = 4273.7538 / 2277000;
  d.burnIspOverThrust[2] = 4530.026 / 440000;
  d.nominalBurn1 = 175.0000012918845;  // s
  d.nominalBurn2 = 243.99999736495388;
  // The failure windows end just short of those burn times: 174 < 175 s, and 417 < 175 + 244 = 419
  // s.
  d.failS0Max = 174;
  d.failS1Min = 175;
  // In the guidance masses below, 1095776 - 890000 = 205776, which removes the core tank, and
  // 146362 = 16362 + 130000. Each refresh-model mass adds 39097 = 5393 + 33704, the fuelled third
  // stage, to the matching guidance mass; for example, 1134873 = 1095776 + 39097.
  d.failS1Max = 417;
  // masses in kg, the fairing's 3500 included
  d.guidance = {3044.068, 15481260, {1095776 + 3500, false, 0, 0, 0, false},
                {205776 + 3500, false, 0, 0, 0, false}, 4273.7538, 2277000,
                {146362 + 3500, false, 0, 0, 0, false}, 4530.026, 4273.7538, 16362, 130000, 0};
  // the two-stage model per stage (kg without payloads)
  d.pegRefresh = {true, {1134873 + 3500}, {244873 + 3500}, {185459 + 3500}, {55459 + 3500}, {39097}, 440000, {55459}};
}

void coreContrails(VariantDesc& d) {
  // Stream 0 is on the axis, and streams 1 and 2 sit at the two engines' flame points. Only stream
  // 0 has its last flag set.
  d.nContrailStreams = 3;
  d.contrail[0] = {0, false, {0, 0, -20.49}, true};
  d.contrail[1] = {0, false, {-2.1, 0, -20.49}, false};
  d.contrail[2] = {1, false, {2.1, 0, -20.49}, false};
}

void crewWithEscapeTower(VariantDesc& d) {
  d.hasCrewCapsule = true;
  d.hasEscapeTower = true;
  d.usesCrewTower = true;
  d.abortOnSpace = true;
  d.crewVisorsMessage = true;
}

void orlenaUnderOwnTower(VariantDesc& d, double adapterZ, double towerZ) {
  CrewSpec& c = d.crew;
  c.adapter = {"talvor\\OrlInterstage", {0, 0, adapterZ}};
  c.fairingType = 2;
  c.tower = {"talvor\\OrlLES", {0, 0, towerZ}};
  c.towerMass = 7400;
  // Reads d.stage2.tank, so the caller must set that tank first. With 130000 kg, the tower
  // threshold becomes 129500 and the fairing threshold 128500.
  c.towerFuel = d.stage2.tank - 500;
  c.fairingFuel = d.stage2.tank - 1500;
}

void padTa(VariantDesc& d, double heading) {
  d.padName = "PadTa";
  d.padClass = "TALVOR\\PadTa";
  // The first site's numbers are stored unscaled, unlike the second site's degrees, which are
  // multiplied by RAD. Only the first site's heading comes from the caller.
  d.padSite[0] = {0.640018519891628, 0.263517838980663, heading};
  d.padSite[1] = {28.5419 * RAD, -80.631215 * RAD, 90 * RAD};
  d.nearPadMesh = {0.1, 8.4, 10};
}

void crewTowerAtPadTa(VariantDesc& d, double armState) {
  d.towerSite[0] = {36.67041 * RAD, 15.09857 * RAD, 270 * RAD};
  d.towerSite[1] = {28.54199 * RAD, -80.63111 * RAD, 270 * RAD};
  d.towerArmState = armState;
}

void padCountdownSignals(VariantDesc& d, bool withCrewTower) {
  // Resets the count so each call starts over, then appends the signals in time order. That gives
  // four entries with the tower signal and three without.
  d.nSignals = 0;
  if (withCrewTower) d.signals[d.nSignals++] = {-480, true, 1};
  d.signals[d.nSignals++] = {-52, false, 1};
  d.signals[d.nSignals++] = {-28, false, 3};
  d.signals[d.nSignals++] = {-4, false, 2};
}

namespace {
// Builds a record in PARTICLESTREAMSPEC field order, with flags 0 and no texture.
PARTICLESTREAMSPEC rec(double size, double rate, double v0, double spread, double life, double growth,
                       double slow, PARTICLESTREAMSPEC::LTYPE lt, PARTICLESTREAMSPEC::LEVELMAP lm, double lmin,
                       double lmax, PARTICLESTREAMSPEC::ATMSMAP am, double amin, double amax) {
  return PARTICLESTREAMSPEC{0, size, rate, v0, spread, life, growth, slow, lt, lm, lmin, lmax, am, amin, amax,
                            nullptr};
}
// Short aliases for the light, level-map and atmosphere-map enumerators used in the tables below.
constexpr auto EM = PARTICLESTREAMSPEC::EMISSIVE;
constexpr auto DI = PARTICLESTREAMSPEC::DIFFUSE;
constexpr auto SQ = PARTICLESTREAMSPEC::LVL_PSQRT;
constexpr auto LOG = PARTICLESTREAMSPEC::ATM_PLOG;
constexpr auto PLIN = PARTICLESTREAMSPEC::ATM_PLIN;
}  // namespace

StreamRecords commonStreams() {
  // Value-initialised, so any record not set here starts zeroed.
  StreamRecords s{};
  // size, rate, speed, spread, life, growth, slowdown, light, level map, atmosphere map
  s.plumeA = rec(4.8, 1500, 160, 0.05, 0.35, -0.4, 0.5, EM, SQ, 0, 0, LOG, 0.0001, 1);
  s.plumeB = rec(4.8, 1000, 140, 0, 0.2, -5, 2, EM, SQ, 0, 1, LOG, 7e-8, 1);
  // Only the bolt stream uses the linear atmosphere map, from -1 to 1; every other record here
  // uses the logarithmic map.
  s.bolts = rec(3, 500, 90, 0.05, 0.2, 40, 0, EM, SQ, 0, 2, PLIN, -1, 1);
  s.vaporCone = rec(8, 120, 12, 0, 0.2, 6, 0, EM, SQ, 0, 4, LOG, 7e-8, 1);
  s.padFlame = rec(5, 30, 150, 0.5, 5, 22, 0.2, DI, SQ, 0, 1, LOG, 0.0001, 1);
  s.groundCloud = rec(8.4, 5, 9.80665, 0.06, 1.7, 0.6, 0, EM, SQ, 0, 3, LOG, 0.0001, 1);
  s.vent = rec(0.7, 300, 7, 1, 0.5, 0.5, 1, EM, SQ, 0, 1, LOG, 0.0001, 1);
  s.padCloud = rec(12, 200, 400, 0.7, 8, 2, 3, DI, SQ, 0, 1, LOG, 0.0001, 1);
  s.padGlow = rec(12, 10, 400, 0.7, 8, 2, 3, EM, SQ, 0, 1, LOG, 0.0001, 1);
  // variant-specific records start as the first-stage plume
  s.corePlume = s.plumeA;
  s.boosterPlumeA = s.plumeA;
  s.boosterPlumeB = s.plumeB;
  return s;
}

PARTICLESTREAMSPEC streamRecord(double size, double rate, double v0, double spread, double life, double growth,
                                double slow, bool diffuse, double lmin, double lmax, double amin, double amax) {
  // The level and atmosphere maps are fixed; diffuse chooses diffuse rather than emissive
  // lighting.
  return rec(size, rate, v0, spread, life, growth, slow, diffuse ? DI : EM, SQ, lmin, lmax, LOG, amin, amax);
}

}  // namespace talvor
