// Variant H: heavy three-stage cargo launcher with two solid strap-on boosters.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'H';
  d.className = "Talvor_H";
  d.folder = "Talvor_H";
  d.capabilityNotice = "";

  d.stages = 3;
  d.hasThirdStage = true;
  d.hasBoosters = true;
  d.hasDispenser = true;
  d.keepsDeviceMesh = true;
  d.closesCountdownWindowAtExit = true;
  d.playsLaunchSound = true;
  d.failureStepEarly = true;
  d.logsFailureDraws = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {79276};  // kg, + payload masses
  s.tank = 890000;
  s.pmi = {370, 390, 28};
  s.cs = {616, 846, 89};
  coreStack(d, 0.2 * std::sin(6 * RAD) * 15481260, 10, -20.49);
  d.cogElevation = 20.49;
  d.fairingMass = 3500;
  d.attPadPos = {0, 0, -17.207};
  d.attPadRot = {1, 0, 0};
  d.attPayloadPos = {0, 0, 26};
  d.attPayloadRot = {0, -1, 0};
  d.burntTexture = "Talvor\\TS1tex-02burnt.dds";
  d.burntTextureIndex = 11;

  // effect-only thrusters
  d.vaporConePos = {0, 0, 41.51};
  d.ventUpperPos = {0, 4, 30};
  d.ventLowerPos = {0, 4, 12};
  d.ventDir = {0, -1, 0};
  boltRing(d, 2.367, 3.543, 20.49);
  d.nBolts2Streams = 2;
  d.bolts2Streams[0] = {4.5, 0, 18};
  d.bolts2Streams[1] = {-4.5, 0, 18};

  // second stage
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {21755, true};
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
  s3.emptyMass = {5393};
  s3.tank = 33704;
  s3.pmi = {8, 8, 10};
  s3.cs = {39, 40, 55};
  s3.nEngines = 1;
  s3.engineThrust = 440000;
  s3.engineIsp = 4530.026;
  s3.flameTexture = "Talvor\\TS23exhaust";
  s3.nFlames = 4;  // four nozzles of one engine
  s3.flames[0] = {0, {1.55, 1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[1] = {0, {-1.55, -1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[2] = {0, {1.55, -1.55, -6.07}, {0, 0, -1}, 5, 1};
  s3.flames[3] = {0, {-1.55, 1.55, -6.07}, {0, 0, -1}, 5, 1};
  rcsLayout6(s3, 3500, 92300, 3, 3, -2.45);
  rcsFlames6(s3, 4.26, 0.4, -1.87, 4.65, -1.87, -1.67, 5);
  s3.cgShift = 14.712;
  s3.cameraOffset = {0, 0, 14.712};

  // meshes
  d.meshEmptyMass = {81169, true};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
  d.stageMesh[1] = {"talvor\\ts2", {0, 0, 25.046}};
  d.stageMesh[2] = {"talvor\\ts3", {0, 0, 32.758}};
  commonFairings(d, 2.0883, 47.063, 2.0883, 47.063, 47.063);

  // solid boosters
  BoosterSpec& b = d.boosters;
  b.plumeTexA = "Talvor\\Tcontrail4";
  b.plumeTexB = "Talvor\\Tcontrail1";
  b.flameTexture = "Talvor\\SRBexhaust";
  b.tank = 955490;
  b.mesh[0] = {"talvor\\Rs1-bst_1", {-6.3, 0, 0.535}};
  b.mesh[1] = {"talvor\\Rs1-bst_2", {6.3, 0, 0.535}};
  b.thrust = 9341063;
  b.isp = 2698.2317;
  b.enginePos = {0, 0, -20.49};
  b.flamePos[0] = {6.598, 0, -21.025};
  b.flamePos[1] = {-6.598, 0, -21.025};
  b.setupMass = {81169, true};
  b.dryMass = 107840;
  b.release[0] = {"Rs1bst_2", "TALVOR\\Rs1bst_2", {6.3, 0, 0.535}, {0, 0, 0}, 0};
  b.release[1] = {"Rs1bst_1", "TALVOR\\Rs1bst_1", {-6.3, 0, 0.535}, {0, 0, 0}, 0};

  // spent parts
  d.firstStage = {"Ts1", "TALVOR\\Talvor_H_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};
  d.secondStage = {"Ts2", "TALVOR\\Talvor_s2", {0, 0, 4.5}, {0, 0, -0.8}, 14.712};
  d.upperStageDryMass = 5393;
  d.stage3LightMinDist = 15;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 3044.068 / 15481260;
  d.burnIspOverThrust[1] = 4273.7538 / 2277000;
  d.burnIspOverThrust[2] = 4530.026 / 440000;
  d.nominalBurn1 = 175.0000012918845;
  d.nominalBurn2 = 243.99999736495388;
  d.failS0Max = 174;
  d.failS1Min = 175;
  d.failS1Max = 417;
  d.pitchOverPitchRate = 2 * RAD;
  d.pitchOverBankRate = 8 * RAD;
  d.ascentBankRate = 8 * RAD;
  d.guidance = {3044.068, 15481260, {1095776 + 3500, false, 0, 0, 0, false},
                {205776 + 3500, false, 0, 0, 0, false}, 4273.7538, 2277000,
                {146362 + 3500, false, 0, 0, 0, false}, 4530.026, 4273.7538, 16362, 130000, 0};

  // pad, sites, countdown signals
  d.padName = "PadTb";
  d.padClass = "TALVOR\\PadTb";
  d.padSite[0] = {36.66846 * RAD, 15.08779 * RAD, 90 * RAD};
  d.padSite[1] = {28.5419 * RAD, -80.631215 * RAD, 90 * RAD};
  d.nearPadMesh = {0.1, 8.4, 10};
  d.nSignals = 5;
  d.signals[0] = {-52, false, 1};
  d.signals[1] = {-40, false, 5};
  d.signals[2] = {-28, false, 2};
  d.signals[3] = {-4, false, 3};
  d.signals[4] = {-4, false, 4};

  d.streams = commonStreams();
  d.streams.boosterPlumeA = streamRecord(2.5, 2200, 110, 0.05, 0.4, 18, 0, false, 0, 0, 7e-8, 1);
  d.streams.boosterPlumeB = streamRecord(2.4, 150, 120, 0.2, 4, 14, 1, true, 0, 1, 0.0001, 2);
  // contrail sets on the first-stage engines; manual separation
  d.nContrailStreams = 3;
  d.contrail[0] = {0, false, {0, 0, -20.49}, true};
  d.contrail[1] = {0, false, {-2.1, 0, -20.49}, false};
  d.contrail[2] = {1, false, {2.1, 0, -20.49}, false};
  d.boosterDropClearsAlarm = false;  // the alarm keeps running after the boosters go
  // insertion guidance: the two-stage model per stage (kg without payloads)
  d.pegRefresh = {true, {1134873 + 3500}, {244873 + 3500}, {185459 + 3500}, {55459 + 3500}, {39097}, 440000, {55459}};
  return d;
}

}  // namespace

const VariantDesc variantH = make();

}  // namespace talvor
