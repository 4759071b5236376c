// Variant L: two-stage launcher for crewed flights with the escape tower.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'L';
  d.className = "Talvor_L";
  d.folder = "Talvor_L";
  d.capabilityNotice = "TS3 to Orbit Capability";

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
  s.emptyMass = {68307};  // kg, + payload mass
  s.pmi = {235, 235, 12};
  s.cs = {440, 440, 60};
  // The first argument is 8% of the 15481260 first-stage thrust times sin 6°, about 129,000. The
  // -20.49 is the same stage offset used by boltRing, s2.cgShift, s2.cameraOffset and the spent
  // first stage, so these values must change together.
  coreStack(d, 0.08 * std::sin(6 * RAD) * 15481260, 5, -20.49);
  d.fairingMass = 3500;
  d.attPadRot = {-1, 0, 0};
  d.attPayloadPos = {0, 0, 32.69};
  d.attPayloadRot = {0, 1, 0};

  // effect-only thrusters
  d.vaporConePos = {0, 0, 29.51};
  d.ventUpperPos = {-4, 0, 30};
  d.ventLowerPos = {-4, 0, 12};
  d.ventDir = {1, 0, 0};
  boltRing(d, 2.367, 3.543, 20.49);

  // second stage: four engines, ten attitude thrusters
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {5393, true, 7400};
  s2.tank = 33704;
  s2.pmi = {178, 178, 10};
  s2.cs = {90, 90, 55};
  fourEngineStage2(s2);
  rcsLayout6(s2, 3500, 92300, 3, 7, -4.45, 5250);
  // The count is raised to ten after the six-thruster layout. Entries 6 to 9 add one thruster on
  // each side at x = ±7: one pair pushes along +y and is flagged pitch-up, the other pushes along
  // -y and is flagged pitch-down.
  s2.nRcs = 10;
  s2.rcs[6] = {{-7, 0, 4.45}, {0, 1, 0}, 5250, 92300, RCS_PITCHUP};
  s2.rcs[7] = {{7, 0, 4.45}, {0, 1, 0}, 5250, 92300, RCS_PITCHUP};
  s2.rcs[8] = {{-7, 0, 4.45}, {0, -1, 0}, 5250, 92300, RCS_PITCHDOWN};
  s2.rcs[9] = {{7, 0, 4.45}, {0, -1, 0}, 5250, 92300, RCS_PITCHDOWN};
  rcsFlames6(s2, 4.26, 0.4, 0.18, 4.65, 0.18, 0.38, 5);
  s2.cgShift = 20.49;
  s2.cameraOffset = {0, 0, 20.49};
  ullageRing(s2, 4.32, 34, 0);

  // meshes
  d.meshEmptyMass = {68307, false, 7400};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
  d.stageMesh[1] = {"talvor\\ts3", {0, 0, 20.107}};
  commonFairings(d, 2.0883, 34.412, 1.6173, 26.159, 34.412);
  d.customFairingSideSpeed = 15;

  // spent parts
  d.firstStage = {"Ts1", "TALVOR\\Talvor_L_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};
  d.upperStageDryMass = 5393;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 3044.068 / 15481260;
  // The upper stage works the same way: 33704 kg × 4530.0261 / 440000 ≈ 347.0 s, the value of
  // nominalBurn2. Indices 1 and 2 share this ratio.
  d.burnIspOverThrust[1] = d.burnIspOverThrust[2] = 4530.0261 / 440000;
  d.nominalBurn1 = 175.0000012918845;
  d.nominalBurn2 = 346.99999926;
  // The first-stage failure window ends one second before nominalBurn1, and the second-stage
  // window starts at it.
  d.failS0Max = 174;
  d.failS1Min = 175;
  d.failS1Max = 520;
  d.crewFocusVessel = "orlenaSRcap";
  d.pitchOverPitchRate = 5 * RAD;
  d.pitchOverBankRate = 5 * RAD;
  d.ascentBankRate = 8 * RAD;
  // Every mass record adds the 3500 kg fairing. The third, 39097, is the upper stage's 5393 dry
  // mass plus its 33704 tank, the same figures that close the list.
  d.guidance = {3044.068, 15481260, {988511 + 3500, false, 0, 0, 0, false}, {98511 + 3500, false, 0, 0, 0, false},
                4530.0261, 440000, {39097 + 3500, false, 0, 0, 0, false}, 0, 4530.0261, 5393, 33704, 0};

  // pad, tower, sites, countdown signals
  padTa(d, 180 * RAD);
  crewTowerAtPadTa(d, 0.357);
  padCountdownSignals(d, true);

  d.streams = commonStreams();
  // contrail sets on the first-stage engines; manual separation
  coreContrails(d);
  d.legacy.fairingFirstWarning = true;

  // crewed flights: Orlena-SR under the escape tower
  orlenaUnderOwnTower(d, 26.964, 44.527);
  d.crew.vessel = "Orlena-SR";
  d.crew.vesselClass = "OrlenaSR";
  d.crew.capsule = "orlenaSRcap";
  d.crew.customFairing = {"talvor\\OrlFairingsr", {1.6951, 0, 32.238}};
  d.crew.weight = 24850;
  d.crew.serviceModule[0] = {"orlena\\SM-SR", {0, 0, 32.69}};
  return d;
}

}  // namespace

const VariantDesc variantL = make();

}  // namespace talvor
