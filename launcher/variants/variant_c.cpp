// Variant C: three-stage cargo launcher with dispenser and secondary payload.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'C';
  d.className = "Talvor_C";
  d.folder = "Talvor_C";
  d.capabilityNotice = "";

  d.stages = 3;
  d.hasThirdStage = true;
  d.hasDispenser = true;
  d.legacy.verboseModuleLog = true;
  d.legacy.closesCountdownWindowAtExit = false;
  d.legacy.separateWindowProcs = true;
  d.legacy.playsLaunchSound = false;
  d.legacy.logsTerminationSteps = true;
  d.legacy.clearsVesselBeforeWreck = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {68307};  // kg, + payload masses
  s.pmi = {294, 294, 11};
  s.cs = {509, 509, 59};
  // The same attitude force as variant B, about 323600 N, with the thrusters at x = -10 and +10.
  coreStack(d, 0.2 * std::sin(6 * RAD) * 15481260, 10, -20.49);
  d.fairingMass = 3500;
  d.attPadRot = {1, 0, 0};
  d.attPayloadPos = {0, 0, 26};
  d.attPayloadRot = {0, -1, 0};

  // effect-only thrusters
  d.vaporConePos = {0, 0, 29.51};
  d.ventUpperPos = {4, 0, 30};
  d.ventLowerPos = {4, 0, 12};
  d.ventDir = {-1, 0, 0};
  // The x and y arguments are swapped compared with variants B, E and H.
  boltRing(d, 3.543, 2.367, 20.49);

  // second stage
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {7533, true};
  s2.tank = 33704;
  s2.pmi = {25, 25, 9};
  s2.cs = {76, 76, 56};
  fourEngineStage2(s2);
  rcsLayout6(s2, 2500, 92300, 3, 3, -2.45);
  // These flames sit at z 0.18 and 0.38, whereas the heavy third stage uses -1.87.
  rcsFlames6(s2, 4.26, 0.4, 0.18, 4.65, 0.18, 0.38, 5);
  s2.cgShift = 20.49;
  s2.cameraOffset = {0, 0, 20.49};
  ullageRing(s2, 4.32, 34, 0);

  // third stage
  StageConfig& s3 = d.stage3;
  s3.emptyMass = {2140};
  s3.tank = 13850;
  s3.pmi = {3.6, 3.6, 2.7};
  s3.cs = {26, 26, 17};
  s3.nEngines = 1;
  s3.engineThrust = 1100000;
  s3.engineIsp = 4535.018;
  s3.flameTexture = "Talvor\\TS23exhaust";
  s3.nFlames = 1;
  s3.flames[0] = {0, {0, 0, -4.07}, {0, 0, -1}, 5, 1};
  rcsLayout6(s3, 1000, 92300, 3, 3, -2.45);
  rcsFlames6(s3, 2.35, 0.2, -0.8, 2.56, -0.8, -0.65, 3);
  s3.cgShift = 6.473;
  s3.cameraOffset = {0, 0, 6.473};

  // meshes
  d.meshEmptyMass = {66947, true};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
  d.stageMesh[1] = {"talvor\\ts3c", {0, 0, 21.355}};
  d.stageMesh[2] = {"talvor\\ts4", {0, 0, 26.963}};
  commonFairings(d, 2.0883, 34.412, 1.6173, 26.159, 34.412);

  // spent parts
  d.firstStage = {"Ts1", "TALVOR\\Talvor_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};
  // The last field, 6.473, equals the third stage's cgShift.
  d.secondStage = {"Ts3c", "TALVOR\\Talvor_s3c", {0, 0, 0.865}, {0, 0, -0.8}, 6.473};
  d.upperStageDryMass = 2140;
  d.stage3LightMinDist = 10;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 3044.068 / 15481260;
  // The second stage burns 33704 x 4530.0261 / 440000, about 347.0 s, which matches nominalBurn2
  // below. failS1Max, 520, stays under 175 + 347 = 522 s.
  d.burnIspOverThrust[1] = 4530.0261 / 440000;
  d.burnIspOverThrust[2] = 4535.018 / 1100000;
  d.nominalBurn1 = 175.0000012918845;
  d.nominalBurn2 = 346.99999926;
  d.failS0Max = 174;
  d.failS1Min = 175;
  d.failS1Max = 520;
  d.pitchOverPitchRate = 2 * RAD;
  d.pitchOverBankRate = 8 * RAD;
  d.ascentBankRate = 8 * RAD;
  // The second mass is the first less the 890000 kg core tank: 988511 - 890000 = 98511. Also,
  // 39097 = 5393 + 33704, the two trailing values.
  d.guidance = {3044.068, 15481260, {988511 + 3500, false, 0, 0, 0, false}, {98511 + 3500, false, 0, 0, 0, false},
                4530.0261, 440000, {39097 + 3500, false, 0, 0, 0, false}, 4535.018, 4530.0261, 5393, 33704, 0};

  // pad, sites, countdown signals
  padTa(d, 0);
  padCountdownSignals(d, false);
  // padTa does not set this name, so it is set here.
  d.padSignalName = "PadTa";

  d.streams = commonStreams();

  // contrail sets on the first-stage engines
  coreContrails(d);
  // insertion guidance: the two-stage model per stage (kg without payloads)
  d.pegRefresh = {true, {1004501 + 3500}, {114501 + 3500}, {55087 + 3500}, {21383 + 3500}, {15990}, 1100000, {21383}};
  return d;
}

}  // namespace

// Built once at static initialisation. make() sits in an unnamed namespace, so each variant file
// can reuse that name.
const VariantDesc variantC = make();

}  // namespace talvor
