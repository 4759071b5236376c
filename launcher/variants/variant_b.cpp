// Variant B: two-stage launcher on the heavy second stage, crewed flights with the escape tower.
#include "variants/common.h"

namespace talvor {
namespace {

// Builds the descriptor by value from a zeroed VariantDesc. Call order matters where a helper
// reads an earlier field, as orlenaUnderOwnTower does with the second-stage tank.
VariantDesc make() {
  VariantDesc d{};
  d.letter = 'B';
  d.className = "Talvor_B";
  d.folder = "Talvor_B";
  d.capabilityNotice = "TS2 to Orbit Capability";

  d.stages = 2;
  crewWithEscapeTower(d);
  d.legacy.escapeOnTerminationKey = true;
  d.legacy.closesCountdownWindowAtExit = true;
  d.legacy.hudPredictedMeco = true;
  d.legacy.playsLaunchSound = true;
  d.legacy.failureStepEarly = true;
  d.abortHoldStep = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {79276};  // kg, + payload mass
  s.pmi = {376, 376, 12};
  s.cs = {590, 590, 60};
  // 0.2 x sin 6 degrees x 15481260 N is about 323600 N per attitude thruster.
  coreStack(d, 0.2 * std::sin(6 * RAD) * 15481260, 5, -20.49);
  d.fairingMass = 3500;
  d.attPadRot = {-1, 0, 0};
  d.attPayloadPos = {0, 0, 42.6};
  d.attPayloadRot = {0, 1, 0};

  // effect-only thrusters
  d.vaporConePos = {0, 0, 38.51};
  d.ventUpperPos = {-4, 0, 30};
  d.ventLowerPos = {-4, 0, 12};
  d.ventDir = {1, 0, 0};
  boltRing(d, 2.367, 3.543, 20.49);

  // second stage
  StageConfig& s2 = d.stage2;
  // The third value, 7400, equals the escape-tower mass that orlenaUnderOwnTower sets below.
  s2.emptyMass = {16362, true, 7400};
  s2.tank = 130000;
  s2.pmi = {21, 21, 11};
  s2.cs = {115, 115, 57};
  twinEngineStage2(s2, 4273.75385);
  rcsLayout6(s2, 3500, 92300, 3, 7, -2.45);
  s2.cgShift = 20.49;
  s2.cameraOffset = {0, 0, 35.49};
  // At 56 degrees, the ring's offsets are swapped compared with the 34-degree ring, giving
  // (+-2.42, +-3.58).
  ullageRing(s2, 4.32, 56, 0);

  // meshes
  d.meshEmptyMass = {79276, false, 7400};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
  d.stageMesh[1] = {"talvor\\ts2", {0, 0, 25.046}};
  commonFairings(d, 2.0883, 44.063, 1.6173, 44.063, 44.063);

  // spent parts
  d.firstStage = {"Ts1", "TALVOR\\Talvor_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};
  d.upperStageDryMass = 16362;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 3044.068 / 15481260;
  // With only two stages, slot 2 repeats the second stage. Its burn is 130000 x 4273.75385 /
  // 2277000, about 244.0 s.
  d.burnIspOverThrust[1] = d.burnIspOverThrust[2] = 4273.75385 / 2277000;
  d.nominalBurn1 = 175.0000012918845;
  d.nominalBurn2 = 244.00000021958718;
  d.failS0Max = 174;
  d.failS1Min = 175;
  d.failS1Max = 418;
  d.crewFocusVessel = "orlenaLRcap";
  d.pitchOverPitchRate = 5 * RAD;
  d.pitchOverBankRate = 5 * RAD;
  d.ascentBankRate = 8 * RAD;
  // The 0 after the second-stage mass fills the slot that three-stage variants use for the
  // third-stage exhaust speed.
  d.guidance = {3044.068, 15481260, {1095776 + 3500, false, 0, 0, 0, false},
                {205776 + 3500, false, 0, 0, 0, false}, 4273.75385, 2277000,
                {146362 + 3500, false, 0, 0, 0, false}, 0, 4273.75385, 16362, 130000, 0};

  // pad, tower, sites, countdown signals
  padTa(d, 180 * RAD);
  crewTowerAtPadTa(d, 0.187613);
  padCountdownSignals(d, true);

  d.streams = commonStreams();
  // contrail sets on the first-stage engines; manual separation
  coreContrails(d);
  d.legacy.fairingFirstWarning = true;

  // crewed flights: Orlena-LR under the escape tower
  orlenaUnderOwnTower(d, 36.615, 56.679);
  d.crew.vessel = "Orlena-LR";
  d.crew.vesselClass = "orlenaLR";
  d.crew.capsule = "orlenaLRcap";
  d.crew.customFairing = {"talvor\\OrlFairinglr", {1.6952, 0, 43.14}};
  d.crew.weight = 41450;
  d.crew.serviceModule[0] = {"orlena\\SM-LR", {0, 0, 42.6}};
  return d;
}

}  // namespace

// Built once, during static initialisation of this file.
const VariantDesc variantB = make();

}  // namespace talvor
