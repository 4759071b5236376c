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
  d.legacy.keepsDeviceMesh = true;
  d.legacy.closesCountdownWindowAtExit = true;
  d.legacy.playsLaunchSound = true;
  d.legacy.failureStepEarly = true;
  d.legacy.logsFailureDraws = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {79276};  // kg, + payload masses
  s.pmi = {370, 390, 28};
  s.cs = {616, 846, 89};
  coreStack(d, 0.2 * std::sin(6 * RAD) * 15481260, 10, -20.49);
  d.fairingMass = 3500;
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

  // second and third stage, third-stage attitude thrusters of 3500 N
  heavyUpperStages(d, 3500);

  // meshes
  d.meshEmptyMass = {81169, true};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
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
  b.hudCutoffLabel = "SRB Cutoff in: ";
  b.enginePos = {0, 0, -20.49};
  b.flamePos[0] = {6.598, 0, -21.025};
  b.flamePos[1] = {-6.598, 0, -21.025};
  b.setupMass = {81169, true};
  b.dryMass = 107840;
  b.release[0] = {"Rs1bst_2", "TALVOR\\Rs1bst_2", {6.3, 0, 0.535}, {0, 0, 0}, 0};
  b.release[1] = {"Rs1bst_1", "TALVOR\\Rs1bst_1", {-6.3, 0, 0.535}, {0, 0, 0}, 0};

  // spent first stage (the second comes with the upper stages)
  d.firstStage = {"Ts1", "TALVOR\\Talvor_H_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};

  // burn time, failures, guidance and the insertion-guidance models
  heavyThreeStageAscent(d);
  d.pitchOverPitchRate = 2 * RAD;
  d.pitchOverBankRate = 8 * RAD;
  d.ascentBankRate = 8 * RAD;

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
  coreContrails(d);
  d.legacy.boosterDropClearsAlarm = false;  // the alarm keeps running after the boosters go
  return d;
}

}  // namespace

const VariantDesc variantH = make();

}  // namespace talvor
