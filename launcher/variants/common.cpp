#include "variants/common.h"

namespace talvor {

void rcsLayout6(StageConfig& sc, double thrust, double isp, double yawX, double pbX, double z, double pbThrust) {
  const double pb = pbThrust > 0 ? pbThrust : thrust;
  sc.nRcs = 6;
  sc.rcs[0] = {{-yawX, 0, z}, {1, 0, 0}, thrust, isp, RCS_YAWLEFT};
  sc.rcs[1] = {{yawX, 0, z}, {-1, 0, 0}, thrust, isp, RCS_YAWRIGHT};
  sc.rcs[2] = {{-pbX, 0, z}, {0, -1, 0}, pb, isp, RCS_PITCHUP | RCS_BANKLEFT};
  sc.rcs[3] = {{pbX, 0, z}, {0, -1, 0}, pb, isp, RCS_PITCHUP | RCS_BANKRIGHT};
  sc.rcs[4] = {{-pbX, 0, z}, {0, 1, 0}, pb, isp, RCS_PITCHDOWN | RCS_BANKRIGHT};
  sc.rcs[5] = {{pbX, 0, z}, {0, 1, 0}, pb, isp, RCS_PITCHDOWN | RCS_BANKLEFT};
}

void rcsFlames6(StageConfig& sc, double px, double py, double pz, double yx, double yz1, double yz2, double length) {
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
  const double c = r * std::cos(angleDeg * RAD), s = r * std::sin(angleDeg * RAD);
  sc.nUllageFlames = 4;
  sc.ullageFlames[0] = {c, s, z};
  sc.ullageFlames[1] = {c, -s, z};
  sc.ullageFlames[2] = {-c, s, z};
  sc.ullageFlames[3] = {-c, -s, z};
}

void coreStack(VariantDesc& d, double rcsThrust, double rcsX, double rcsZ) {
  StageConfig& s = d.stack;
  s.nEngines = 2;
  s.engineThrust = 7740630;  // N each
  s.engineIsp = 3044.068;
  s.enginePos[0] = s.enginePos[1] = {0, 0, -2.45};
  s.flameTexture = "Talvor\\TS1exhaust";
  s.nFlames = 2;
  s.flames[0] = {0, {-2.1, 0, -20.49}, {0, 0, -1}, 15, 2.1};
  s.flames[1] = {1, {2.1, 0, -20.49}, {0, 0, -1}, 15, 2.1};
  rcsLayout6(s, rcsThrust, 100000, rcsX, rcsX, rcsZ);
  d.nStackPlumes = 4;
  d.stackPlumes[0] = {0, {-2.1, 0, -21.99}, SPEC_PLUME_A, true};
  d.stackPlumes[1] = {0, {-2.1, 0, -21.99}, SPEC_PLUME_B, true};
  d.stackPlumes[2] = {1, {2.1, 0, -21.99}, SPEC_PLUME_A, true};
  d.stackPlumes[3] = {1, {2.1, 0, -21.99}, SPEC_PLUME_B, true};
}

void boltRing(VariantDesc& d, double x, double y, double z) {
  d.boltStreams[0] = {x, y, z};
  d.boltStreams[1] = {x, -y, z};
  d.boltStreams[2] = {-x, y, z};
  d.boltStreams[3] = {-x, -y, z};
}

void commonFairings(VariantDesc& d, double x0, double z0, double x1, double z1, double releaseZ) {
  for (FairingShape& f : d.fairing) {
    f.releaseName[0] = "Tfairing1_1";
    f.releaseName[1] = "Tfairing1_2";
    f.releaseClass[0] = "TALVOR\\Tfairing1_1";
    f.releaseClass[1] = "TALVOR\\Tfairing1_2";
    f.releasePos = {2.0883, 0, releaseZ};
  }
  d.fairing[0].half[0] = {"talvor\\tfairing1_1", {x0, 0, z0}};
  d.fairing[0].half[1] = {"talvor\\tfairing1_2", {-x0, 0, z0}};
  d.fairing[1].half[0] = {"talvor\\Tfairing1_1", {x1, 0, z1}};
  d.fairing[1].half[1] = {"talvor\\tfairing1_2", {-x1, 0, z1}};
  d.fairingSideSpeed = 8;
  d.customFairingSideSpeed = 8;
}

void twinEngineStage2(StageConfig& s2, double isp) {
  s2.nEngines = 2;
  s2.engineThrust = 1138500;
  s2.engineIsp = isp;
  s2.enginePos[0] = {0.005, 0.0025, 0};
  s2.enginePos[1] = {-0.005, -0.0025, 0};
  s2.flameTexture = "Talvor\\TS23exhaust";
  s2.nFlames = 2;
  s2.flames[0] = {0, {1.38, 0, -3.7}, {0, 0, -1}, 5, 1};
  s2.flames[1] = {1, {-1.38, 0, -3.7}, {0, 0, -1}, 5, 1};
}

namespace {
PARTICLESTREAMSPEC rec(double size, double rate, double v0, double spread, double life, double growth,
                       double slow, PARTICLESTREAMSPEC::LTYPE lt, PARTICLESTREAMSPEC::LEVELMAP lm, double lmin,
                       double lmax, PARTICLESTREAMSPEC::ATMSMAP am, double amin, double amax) {
  return PARTICLESTREAMSPEC{0, size, rate, v0, spread, life, growth, slow, lt, lm, lmin, lmax, am, amin, amax,
                            nullptr};
}
constexpr auto EM = PARTICLESTREAMSPEC::EMISSIVE;
constexpr auto DI = PARTICLESTREAMSPEC::DIFFUSE;
constexpr auto SQ = PARTICLESTREAMSPEC::LVL_PSQRT;
constexpr auto LOG = PARTICLESTREAMSPEC::ATM_PLOG;
constexpr auto PLIN = PARTICLESTREAMSPEC::ATM_PLIN;
}  // namespace

StreamRecords commonStreams() {
  StreamRecords s{};
  // size, rate, speed, spread, life, growth, slowdown, light, level map, atmosphere map
  s.plumeA = rec(4.8, 1500, 160, 0.05, 0.35, -0.4, 0.5, EM, SQ, 0, 0, LOG, 0.0001, 1);
  s.plumeB = rec(4.8, 1000, 140, 0, 0.2, -5, 2, EM, SQ, 0, 1, LOG, 7e-8, 1);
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
  return rec(size, rate, v0, spread, life, growth, slow, diffuse ? DI : EM, SQ, lmin, lmax, LOG, amin, amax);
}

}  // namespace talvor
