// Variant E: three-stage cargo launcher on the heavy upper stages, without boosters.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'E';
  d.className = "Talvor_E";
  d.folder = "Talvor_E";
  d.capabilityNotice = "";

  d.stages = 3;
  d.hasThirdStage = true;
  d.hasDispenser = true;
  d.legacy.closesCountdownWindowAtExit = true;
  d.legacy.playsLaunchSound = true;
  d.legacy.failureStepEarly = true;
  d.legacy.logsFailureDraws = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {79276};  // kg, + payload masses
  s.pmi = {482, 482, 12.5};
  s.cs = {615, 615, 60};
  coreStack(d, 0.2 * std::sin(6 * RAD) * 15481260, 10, -20.49);
  d.fairingMass = 3500;
  d.attPadRot = {1, 0, 0};
  d.attPayloadPos = {0, 0, 26};
  d.attPayloadRot = {0, -1, 0};

  // effect-only thrusters
  d.vaporConePos = {0, 0, 41.51};
  d.ventUpperPos = {4, 0, 30};
  d.ventLowerPos = {4, 0, 12};
  d.ventDir = {-1, 0, 0};
  boltRing(d, 2.367, 3.543, 20.49);

  // second and third stage, third-stage attitude thrusters of 2500 N
  heavyUpperStages(d, 2500);

  // meshes
  d.meshEmptyMass = {81169, true};
  d.stageMesh[0] = {"talvor\\ts1", {0, 0, 0}};
  commonFairings(d, 2.0883, 47.063, 2.0883, 47.063, 47.063);

  // spent first stage (the second comes with the upper stages)
  d.firstStage = {"Ts1", "TALVOR\\Talvor_s1", {0, 0, 0}, {0, 0, -0.3}, 20.49};

  // burn time, failures, guidance and the insertion-guidance models
  heavyThreeStageAscent(d);
  d.pitchOverPitchRate = 2 * RAD;
  d.pitchOverBankRate = 8 * RAD;
  d.ascentBankRate = 8 * RAD;

  // pad, sites, countdown signals
  padTa(d, 0);
  padCountdownSignals(d, false);

  d.streams = commonStreams();
  // contrail sets on the first-stage engines
  coreContrails(d);
  return d;
}

}  // namespace

const VariantDesc variantE = make();

}  // namespace talvor
