// Variant S: small two-stage launcher on one first-stage engine; carries the
// Velastra on its own attachment point or a crew capsule.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'S';
  d.className = "Talvor_S";
  d.folder = "Talvor_S";
  d.capabilityNotice = "QMS to Orbit Capability";

  d.stages = 2;
  d.hasCrewCapsule = true;
  d.hasVelastraPayload = true;
  d.usesCrewTower = true;
  d.abortOnSpace = true;  // with the Velastra only
  d.legacy.keepsStackEngineAtStage2 = true;
  d.legacy.closesCountdownWindowAtExit = true;
  d.legacy.hudPredictedMeco = true;
  d.legacy.playsLaunchSound = true;
  d.legacy.failureStepEarly = true;
  d.abortHoldStep = true;
  d.firstStageRollControl = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {43860};  // kg, + payload mass
  s.tank = 445000;
  s.pmi = {232, 232, 7};
  s.cs = {350, 350, 35};
  s.nEngines = 1;
  // The single engine's 7740630 is also the first-stage thrust used in the burn ratio and the
  // guidance.
  s.engineThrust = 7740630;
  s.engineIsp = 3044.068;
  s.enginePos[0] = {0, 0, -2.45};
  s.flameTexture = "Talvor\\TS1exhaust";
  s.nFlames = 1;
  s.flames[0] = {0, {0, 0, -17.817}, {0, 0, -1}, 15, 2.1};
  // The first thrust argument is 20% of that thrust times sin 6°, about 162,000.
  rcsLayout6(s, 0.2 * std::sin(6 * RAD) * 7740630, 100000, 5, 5, -18.817);
  // Two plumes of different spec sit on engine 0 at the same point.
  d.nStackPlumes = 2;
  d.stackPlumes[0] = {0, {0, 0, -19.7}, SPEC_PLUME_A, true};
  d.stackPlumes[1] = {0, {0, 0, -19.7}, SPEC_PLUME_B, true};
  d.cogElevation = 18.207;
  d.fairingMass = 2100;
  d.attPadPos = {0, 0, -17.207};
  d.attPadRot = {-1, 0, 0};
  d.attPayloadPos = {0, 0, 26};
  d.attPayloadRot = {0, -1, 0};
  // The Velastra has its own attachment, 0.405 m off the axis and higher than the general payload
  // point at 26.
  d.attVelastraPos = {0, 0.405, 31.456};

  // effect-only thrusters
  d.vaporConePos = {0, 0, 27.8};
  d.ventUpperPos = {-3.7, 0, 20};
  d.ventLowerPos = {-3.7, 0, 7};
  d.ventDir = {1, 0, 0};
  boltRing(d, 1.833, 2.744, 18.2);

  // second stage: three engines, twelve attitude thrusters
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {5270, true};
  s2.tank = 43215;
  s2.pmi = {29, 29, 6};
  s2.cs = {98, 98, 35};
  s2.nEngines = 3;
  s2.engineThrust = 180000;
  s2.engineIsp = 4585.908;
  s2.enginePos[0] = {0, 0.005, 0};
  s2.enginePos[1] = {-0.1, -0.0025, 0};
  s2.enginePos[2] = {0.1, -0.0025, 0};
  s2.flameTexture = "Talvor\\TS23exhaust";
  s2.nFlames = 3;
  s2.flames[0] = {0, {0, 1.6, -5.019}, {0, 0, -1}, 5, 1};
  s2.flames[1] = {1, {-1.386, -0.8, -5.019}, {0, 0, -1}, 5, 1};
  s2.flames[2] = {2, {1.386, -0.8, -5.019}, {0, 0, -1}, 5, 1};
  // All twelve thrusters below share this value in their fourth field.
  const double isp = 923000;
  s2.nRcs = 12;
  s2.rcs[0] = {{0, 0, -2.45}, {1, 0, 0}, 6250, isp, RCS_YAWLEFT};
  s2.rcs[1] = {{0, 0, -2.45}, {-1, 0, 0}, 6250, isp, RCS_YAWRIGHT};
  // Thrusters 2 to 5 each combine a pitch flag with a bank flag. Pitch fires a same-direction pair
  // on both sides of x = 0, while bank fires a crosswise pair pushing opposite ways; for example,
  // bank-left uses thruster 2 (x = -3, -y) with thruster 5 (x = 3, +y).
  s2.rcs[2] = {{-3, 0, -2.45}, {0, -1, 0}, 2500, isp, RCS_PITCHUP | RCS_BANKLEFT};
  s2.rcs[3] = {{3, 0, -2.45}, {0, -1, 0}, 2500, isp, RCS_PITCHUP | RCS_BANKRIGHT};
  s2.rcs[4] = {{-3, 0, -2.45}, {0, 1, 0}, 2500, isp, RCS_PITCHDOWN | RCS_BANKRIGHT};
  s2.rcs[5] = {{3, 0, -2.45}, {0, 1, 0}, 2500, isp, RCS_PITCHDOWN | RCS_BANKLEFT};
  // Thrusters 6 to 11 repeat the yaw and pitch set at z = +2.45, with each direction reversed and
  // no bank flags.
  s2.rcs[6] = {{0, 0, 2.45}, {-1, 0, 0}, 6250, isp, RCS_YAWLEFT};
  s2.rcs[7] = {{0, 0, 2.45}, {1, 0, 0}, 6250, isp, RCS_YAWRIGHT};
  s2.rcs[8] = {{-3, 0, 2.45}, {0, 1, 0}, 2500, isp, RCS_PITCHUP};
  s2.rcs[9] = {{3, 0, 2.45}, {0, 1, 0}, 2500, isp, RCS_PITCHUP};
  s2.rcs[10] = {{-3, 0, 2.45}, {0, -1, 0}, 2500, isp, RCS_PITCHDOWN};
  s2.rcs[11] = {{3, 0, 2.45}, {0, -1, 0}, 2500, isp, RCS_PITCHDOWN};
  s2.nRcsFlames = 6;
  // The first field is the thruster index. Flames go only to thrusters 2, 3, 4, 5, 0 and 1; none
  // of the set at z = +2.45 has a flame.
  s2.rcsFlames[0] = {2, {-2.65, 0.4, -0.8}, {0, 1, 0}, 5, 0.1};
  s2.rcsFlames[1] = {3, {2.65, 0.4, -0.8}, {0, 1, 0}, 5, 0.1};
  s2.rcsFlames[2] = {4, {-2.65, -0.4, -0.8}, {0, -1, 0}, 5, 0.1};
  s2.rcsFlames[3] = {5, {2.65, -0.4, -0.8}, {0, -1, 0}, 5, 0.1};
  s2.rcsFlames[4] = {0, {-3.05, 0, -0.8}, {-1, 0, 0}, 5, 0.1};
  s2.rcsFlames[5] = {1, {3.05, 0, -0.8}, {1, 0, 0}, 5, 0.1};
  // 18.817 is the stage offset shared with the upper-stage mesh, the spent first stage and the
  // contrail sources, so change them together.
  s2.cgShift = 18.817;
  s2.cameraOffset = {0, 0, 18.817};
  ullageRing(s2, 3.32, 56, -0.55);

  // meshes
  d.meshEmptyMass = {43860};
  d.stageMesh[0] = {"talvor\\ts1sm", {0, 0, 0}};
  d.stageMesh[1] = {"talvor\\QMS3", {0, 0, 18.817}};
  // Both halves of each shape sit at x = ±1.6173; shape 1, the short pair, sits 3.221 m lower than
  // shape 0.
  d.fairing[0].half[0] = {"talvor\\tfairing3_1", {1.6173, 0, 31.664}};
  d.fairing[0].half[1] = {"talvor\\tfairing3_2", {-1.6173, 0, 31.664}};
  d.fairing[0].releaseName[0] = "Tfairing3_1";
  d.fairing[0].releaseName[1] = "Tfairing3_2";
  d.fairing[0].releaseClass[0] = "TALVOR\\Tfairing3_1";
  d.fairing[0].releaseClass[1] = "TALVOR\\Tfairing3_2";
  d.fairing[1].half[0] = {"talvor\\Tfairing3short_1", {1.6173, 0, 28.443}};
  d.fairing[1].half[1] = {"talvor\\tfairing3short_2", {-1.6173, 0, 28.443}};
  d.fairing[1].releaseName[0] = "Tfairing3short_1";
  d.fairing[1].releaseName[1] = "Tfairing3short_2";
  d.fairing[1].releaseClass[0] = "TALVOR\\Tfairing3short_1";
  d.fairing[1].releaseClass[1] = "TALVOR\\Tfairing3short_2";
  d.fairingSideSpeed = 8;
  d.customFairingSideSpeed = 8;
  d.legacy.fairingReleaseAtMesh = true;

  // spent parts
  d.firstStage = {"Ts1sm", "TALVOR\\Talvor_S_s1", {0, 0, 0}, {0, 0, -0.3}, 18.817};
  d.upperStageDryMass = 5270;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 3044.068 / 7740630;
  // 540000 is the three upper engines of 180000 each. 43215 kg × 4585.908 / 540000 ≈ 367.0 s, the
  // value of nominalBurn2.
  d.burnIspOverThrust[1] = d.burnIspOverThrust[2] = 4585.908 / 540000;
  d.nominalBurn1 = 175.0000012918845;
  d.nominalBurn2 = 367.0000263333334;
  // failS0Max is one second below nominalBurn1, and failS1Max (541) is one second below 542 s, the
  // sum of both nominal burns.
  d.failS0Max = 174;
  d.failS1Min = 175;
  d.failS1Max = 541;
  d.crewFocusVessel = "Velastra";
  d.pitchOverPitchRate = 5 * RAD;
  d.pitchOverBankRate = 5 * RAD;
  d.ascentBankRate = 3 * RAD;
  // Every mass record adds the 2100 kg fairing; 48485 is the upper stage's 5270 dry mass plus its
  // 43215 tank.
  d.guidance = {3044.068, 7740630, {529975 + 2100, false, 0, 0, 0, false}, {84975 + 2100, false, 0, 0, 0, false},
                4585.908, 540000, {48485 + 2100, false, 0, 0, 0, false}, 0, 4585.908, 5270, 43215, 0};

  // pad, tower, sites, countdown signals
  d.padName = "PadTc";
  d.padClass = "TALVOR\\PadTc";
  // Unlike the other sites, the first two angles here are already in radians rather than degrees
  // multiplied by RAD.
  d.padSite[0] = {0.6398474252650548, 0.26348179793160936, 180 * RAD};
  d.padSite[1] = {28.5419 * RAD, -80.63126 * RAD, 270 * RAD};
  d.nearPadMesh = {0, 8.4, 10};
  d.towerSite[0] = {36.6606 * RAD, 15.096515 * RAD, 270 * RAD};
  d.towerSite[1] = {28.54181 * RAD, -80.63142 * RAD, 90 * RAD};
  d.towerArmState = 0.46;
  padCountdownSignals(d, true);

  d.streams = commonStreams();
  // These are set after commonStreams(), because that assignment would otherwise overwrite them.
  d.streams.vaporCone.srcsize = 6;
  d.streams.groundCloud.srcsize = 6.5;
  // contrail sets on the single first-stage engine; manual separation
  d.nContrailStreams = 2;
  d.contrail[0] = {0, false, {0, 0, -18.817}, true};
  d.contrail[1] = {0, false, {0, 0, -18.817}, false};
  d.legacy.fairingFirstWarning = true;
  // insertion guidance; first-stage roll jets (effect only) at two heights
  d.legacy.pegNoDivergenceReset = true;
  d.rollJets.texture = "Talvor\\TS1exhaust";
  d.rollJets.nFlames = 8;
  // k = 0 fills flames 0 to 3 at z = 15.55, and k = 1 fills flames 4 to 7 at 15.75. In each set,
  // group 0 pairs a -x flame at y = 3.33 with a +x flame at y = -3.33, and group 1 is the mirror,
  // so each group shows a turning couple in one direction.
  for (int k = 0; k < 2; ++k) {
    const double z = k == 0 ? 15.55 : 15.75;
    d.rollJets.flames[4 * k + 0] = {0, {-0.5, 3.33, z}, {-1, 0, 0}, 2, 0.1};
    d.rollJets.flames[4 * k + 1] = {0, {0.5, -3.33, z}, {1, 0, 0}, 2, 0.1};
    d.rollJets.flames[4 * k + 2] = {1, {0.5, 3.33, z}, {1, 0, 0}, 2, 0.1};
    d.rollJets.flames[4 * k + 3] = {1, {-0.5, -3.33, z}, {-1, 0, 0}, 2, 0.1};
  }

  // crewed flights: Orlena-RV under the short fairing, no escape tower
  d.crew.vessel = "Orlena-RV";
  d.crew.vesselClass = "orlenaRV";
  d.crew.fairingType = 1;
  d.crew.weight = 12270;

  // the Velastra under its own fairing; the VLES escape tower is the adapter mesh,
  // and the weight is the whole Velastra stack's
  d.velastra.vessel = "Velastra";
  d.velastra.vesselClass = "spacecraft/spacecraft3";
  d.velastra.adapter = {"talvor\\VLES", {0, 0, 25.876}};
  d.velastra.fairingType = 2;
  d.velastra.customFairing = {"talvor\\VFairing", {1.6882, 0, 30.293}};
  d.velastra.weight = 17100;
  return d;
}

}  // namespace

const VariantDesc variantS = make();

}  // namespace talvor
