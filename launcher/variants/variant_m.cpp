// Variant M: five-engine core with two liquid strap-on boosters; carries the
// QMS spacecraft stage (with its interstage) or a crew capsule.
#include "variants/common.h"

namespace talvor {
namespace {

VariantDesc make() {
  VariantDesc d{};
  d.letter = 'M';
  d.className = "Talvor_M";
  d.folder = "Talvor_M";
  d.capabilityNotice = "";

  d.stages = 2;
  d.hasBoosters = true;
  d.hasQmsStage = true;
  crewWithEscapeTower(d);
  d.legacy.keepsDeviceMesh = true;
  d.legacy.closesCountdownWindowAtExit = true;
  d.legacy.hudPredictedMeco = true;
  d.legacy.playsLaunchSound = true;
  d.legacy.failureStepEarly = true;
  d.legacy.autopilotStepEarly = true;
  d.abortHoldStep = true;
  d.interstageSteps = true;
  d.legacy.ventsEveryFrame = true;
  d.legacy.contrailWhileBoosters = true;
  d.legacy.boostersKeyAfterLevels = true;
  d.legacy.instructionsOnlyInStage0 = true;

  // stacked vehicle
  StageConfig& s = d.stack;
  s.emptyMass = {79880};  // kg, + payload mass
  s.tank = 860000;
  s.pmi = {335, 355, 30};
  s.cs = {721, 1122, 135};
  s.nEngines = 5;
  // Five engines of 2187484 make the 10937420 total that the burn ratio and the guidance use.
  s.engineThrust = 2187484;
  s.engineIsp = 4273.224;
  // All five engines thrust at one point on the axis; the spread of the engines is shown only by
  // the flame positions below.
  for (V3& p : s.enginePos) p = {0, 0, -2.45};
  s.flameTexture = "Talvor\\TS2Hexhaust";
  s.nFlames = 5;
  const V3 flame[5] = {{-1.82, 1.82, -27.024}, {1.82, 1.82, -27.024}, {1.82, -1.82, -27.024},
                       {-1.82, -1.82, -27.024}, {0, 0, -27.024}};  // the last is the centre engine
  // Flame i and plume i belong to engine i, so the centre engine is index 4, the index
  // centreEngine names for the acceleration limit to cut.
  for (int i = 0; i < 5; ++i) {
    s.flames[i] = {i, flame[i], {0, 0, -1}, 10, 1.1};
    d.stackPlumes[i] = {i, flame[i], SPEC_CORE_PLUME, false};
  }
  d.nStackPlumes = 5;
  // The first thrust argument is 20% of the core's 10937420 thrust times sin 6°, about 229,000.
  rcsLayout6(s, 0.2 * std::sin(6 * RAD) * 10937420, 100000, 10, 10, -27.024);
  // 27.024 is the first stage's offset, repeated in the pad attachment, the bolt ring and the
  // spent first stage; s2.cgShift is this value plus 10.
  d.cogElevation = 27.024;
  d.fairingMass = 4040;
  d.attPadPos = {0, 0, -27.024};
  d.attPadRot = {1, 0, 0};
  d.attPayloadPos = {0, 0, 36.159};
  d.attPayloadRot = {0, 1, 0};
  d.burntTexture = "Talvor\\TS1IItex-02burnt.dds";
  d.burntTextureIndex = 2;

  // effect-only thrusters
  d.vaporConePos = {0, 0, 44.976};
  // The two extra cones sit at x = ±8.1493, the same lateral positions as the booster flames.
  d.nExtraVaporCones = 2;
  d.extraVaporCones[0] = {8.1493, 0, 4.976};
  d.extraVaporCones[1] = {-8.1493, 0, 4.976};
  d.ventUpperPos = {0, 4, 19.908};
  d.ventLowerPos = {0, 4, 1.908};
  d.ventDir = {0, -1, 0};
  boltRing(d, 2.367, 3.543, 27.024);
  d.nBolts2Streams = 2;
  d.bolts2Streams[0] = {4.4, 0, 13};
  d.bolts2Streams[1] = {-4.4, 0, 13};

  // second stage: the QMS stage's five engines
  StageConfig& s2 = d.stage2;
  s2.emptyMass = {8570, true, 0, -550, 3700};
  s2.tank = 86430;
  s2.pmi = {14, 14, 9};
  s2.cs = {79, 80, 55};
  s2.nEngines = 5;
  s2.engineThrust = 180000;
  s2.engineIsp = 4581.7424;
  s2.flameTexture = "Talvor\\TS23exhaust";
  s2.nFlames = 5;
  const V3 flame2[5] = {{2.2, 0, -10}, {0, 2.2, -10}, {-2.2, 0, -10}, {0, -2.2, -10}, {0, 0, -10}};
  for (int i = 0; i < 5; ++i) s2.flames[i] = {i, flame2[i], {0, 0, -1}, 5, 1};
  rcsLayout6(s2, 3500, 92300, 3, 7, -5);
  s2.cgShift = 37.024;
  s2.cameraOffset = {0, 0, 37.024};
  // The four ullage flames sit at the corners (±3.543, ±2.367), all at the engines' height of -10.
  s2.nUllageFlames = 4;
  s2.ullageFlames[0] = {3.543, 2.367, -10};
  s2.ullageFlames[1] = {3.543, -2.367, -10};
  s2.ullageFlames[2] = {-3.543, 2.367, -10};
  s2.ullageFlames[3] = {-3.543, -2.367, -10};

  // meshes: the first stage here; the QMS stage and interstage in d.qms below
  d.meshEmptyMass = {79880, false, 0, -550, 0};
  d.stageMesh[0] = {"talvor\\ts1blockII", {0, 0, 0}};
  // Both fairing shapes release under the same names and classes. They differ only in their meshes
  // and, for shape 1, the extra 1210 kg.
  for (FairingShape& f : d.fairing) {
    f.releaseName[0] = "Tfairing_1";
    f.releaseName[1] = "Tfairing_2";
    f.releaseClass[0] = "TALVOR\\Tfairing3custom_1";
    f.releaseClass[1] = "TALVOR\\Tfairing3custom_2";
  }
  d.fairing[0].half[0] = {"talvor\\tfairing2M_1", {2.0883, 0, 50.642}};
  d.fairing[0].half[1] = {"talvor\\tfairing2M_2", {-2.0883, 0, 50.642}};
  d.fairing[0].releaseMesh[0] = "TALVOR\\Tfairing2M_1";
  d.fairing[0].releaseMesh[1] = "TALVOR\\Tfairing2M_2";
  d.fairing[1].half[0] = {"talvor\\Tfairing4_1", {2.5059, 0, 52.661}};
  d.fairing[1].half[1] = {"talvor\\tfairing4_2", {-2.5059, 0, 52.661}};
  d.fairing[1].extraMass = 1210;
  d.fairing[1].releaseMesh[0] = "TALVOR\\Tfairing4_1";
  d.fairing[1].releaseMesh[1] = "TALVOR\\Tfairing4_2";
  d.fairingSideSpeed = 8;
  d.customFairingSideSpeed = 8;
  d.legacy.fairingReleaseAtMesh = true;

  // liquid boosters
  BoosterSpec& b = d.boosters;
  b.plumeTexA = "Talvor\\Tcontrail2";
  b.plumeTexB = "Talvor\\Tcontrail1";
  b.flameTexture = "Talvor\\TS1exhaust";
  b.tank = 890000;
  b.mesh[0] = {"talvor\\Ts1sm-bstII_1", {-7.135, 0, -5.886}};
  b.mesh[1] = {"talvor\\Ts1sm-bstII_2", {7.135, 0, -5.886}};
  b.thrust = 8127660;
  b.isp = 3050.15556;
  b.hudCutoffLabel = "BOOSTERS CUTOFF: ";
  b.enginePos = {0, 0, -20.49};
  b.flamePos[0] = {8.1493, 0, -29.224};
  b.flamePos[1] = {-8.1493, 0, -29.224};
  // 8570 is the QMS stage's dry mass. 63570 is 150000 minus 86430, the part of the second guidance
  // mass above the QMS tank.
  b.setupMass = {8570 + 63570, true, 0, -550, 3700};
  b.dryMass = 69380;
  b.release[0] = {"Ts1smbstII_2", "TALVOR\\Ts1smbstII_2", {}, {0, 0, 0}, 0};
  b.release[1] = {"Ts1smbstII_1", "TALVOR\\Ts1smbstII_1", {}, {0, 0, 0}, 0};
  d.legacy.boosterReleaseAtMeshOffset = true;

  // spent parts
  d.firstStage = {"Ts1sm", "TALVOR\\Ts1sm", {0, 0, 0}, {0, 0, -0.3}, 27.024};
  d.upperStageDryMass = 8570;
  d.legacy.payloadReleaseAtMesh = true;

  // burn time, failures, guidance
  d.burnIspOverThrust[0] = 4273.224 / 10937420;
  // 900000 is the QMS stage's five engines of 180000 each. 86430 kg × 4581.7424 / 900000 ≈ 440.0
  // s, the value of nominalBurn2.
  d.burnIspOverThrust[1] = d.burnIspOverThrust[2] = 4581.7424 / 900000;
  d.nominalBurn1 = 335.99995611396474;
  d.nominalBurn2 = 439.9999951466667;
  // This is one second below nominalBurn1, and the second-stage window starts at nominalBurn1.
  d.failS0Max = 334;
  d.failS1Min = 335;
  d.failS1Max = 773;
  d.crewFocusVessel = "orlenaLRcap";
  d.pitchOverPitchRate = 5 * RAD;
  d.pitchOverBankRate = 5 * RAD;
  d.ascentBankRate = 8 * RAD;
  // Every mass record adds the 4040 kg fairing and carries the same -550 as the stage mass
  // records. The third record is the QMS stage's 8570 dry mass plus its 86430 tank, the same
  // figures that close the list.
  d.guidance = {4273.224, 10937420, {8570 + 1010000 + 4040, false, 0, -550, 0, false},
                {8570 + 150000 + 4040, false, 0, -550, 0, false}, 4581.7424, 900000,
                {8570 + 86430 + 4040, false, 0, -550, 0, false}, 0, 4581.7424, 8570, 86430, -550};

  // pad, tower, sites, countdown signals
  d.padName = "PadTb";
  d.padClass = "TALVOR\\PadTb";
  // Each site's three angles are given in degrees and turned into radians by RAD.
  d.padSite[0] = {36.66846 * RAD, 15.08779 * RAD, 90 * RAD};
  d.padSite[1] = {28.5419 * RAD, -80.631215 * RAD, 90 * RAD};
  d.nearPadMesh = {0.1, 8.4, 10};
  d.towerSite[0] = {36.66838 * RAD, 15.08771 * RAD, 90 * RAD};
  d.towerSite[1] = {28.54199 * RAD, -80.63111 * RAD, 270 * RAD};
  d.towerArmState = 0.0;
  // There are eight signals. Two share -28 and three share -4; each is a separate entry with its
  // own last value.
  d.nSignals = 8;
  d.signals[0] = {-480, true, 1};
  d.signals[1] = {-52, false, 1};
  d.signals[2] = {-40, false, 5};
  d.signals[3] = {-28, false, 2};
  d.signals[4] = {-28, false, 7};
  d.signals[5] = {-4, false, 3};
  d.signals[6] = {-4, false, 4};
  d.signals[7] = {-4, false, 8};

  d.streams = commonStreams();
  // first-stage engines and boosters
  d.streams.corePlume = streamRecord(1.2, 1500, 50, 0, 0.04, -6, 2, false, 0, 0, 7e-8, 1);
  d.streams.boosterPlumeA = streamRecord(5.15, 1500, 160, 0.05, 0.38, -0.4, 0.5, false, 0, 0, 0.0001, 1);
  d.streams.boosterPlumeB = streamRecord(5.15, 1000, 140, 0, 0.22, -5, 2, false, 0, 0, 7e-8, 1);
  // contrail sets on the booster engines; manual separation
  d.nContrailStreams = 4;
  d.contrail[0] = {0, true, {-8.1493, 0, -29.224}, true};
  d.contrail[1] = {0, true, {-8.1493, 0, -29.224}, false};
  d.contrail[2] = {1, true, {8.1493, 0, -29.224}, true};
  d.contrail[3] = {1, true, {8.1493, 0, -29.224}, false};
  d.contrailOnBoosters = true;
  d.legacy.fairingFirstWarning = true;
  d.boosterDropLog = "Deleting Boosters";
  d.legacy.boosterDropClearsAlarm = true;
  // insertion guidance and acceleration limit
  d.legacy.pegCopiesT2 = true;
  d.limitCutsCentreEngine = true;
  d.centreEngine = 4;

  // crewed flights: the crewed QMS spacecraft, its escape tower a mesh of that
  // vessel (so none here) and its own propellant deciding tower and fairing
  CrewSpec& c = d.crew;
  c.vessel = "QMS5";
  c.vesselClass = "QMS5";
  c.capsule = "orlenaLRcap";
  c.fairingType = 2;
  c.customFairing = {"talvor\\OrlFairinglr", {1.6952, 0, 63.317}};
  c.weight = 48850;
  c.serviceModule[0] = {"orlena\\SM-LR", {0, 0, 47.159}};
  c.serviceModule[1] = {"talvor\\QMS5manned", {0, 0, 36.159}};
  c.towerFuel = 84930;    // of 86430 kg in the QMS tank
  // This is 3000 kg below the 86430 full tank, twice the 1500 kg margin of towerFuel.
  c.fairingFuel = 83430;

  // the QMS spacecraft: with solar panels (type 0) or without (type 1, 550 kg lighter)
  QmsSpec& q = d.qms;
  // Both spacecraft meshes share one position; spacecraftLog and vesselFairing are indexed the
  // same way.
  q.spacecraft[0] = {"talvor\\QMS5", {0, 0, 33.332}};
  q.spacecraft[1] = {"talvor\\QMS5_sr", {0, 0, 33.332}};
  q.spacecraftLog[0] = "regular QMS mesh loaded";
  q.spacecraftLog[1] = "QMS without solar panel mesh loaded";
  q.interstage = {"talvor\\QMSinterstage", {0, 0, 30.33}};
  q.vesselFairing[0] = 2;
  q.vesselFairing[1] = 3;
  q.fairingOnVessel = {1.6952, 0, 11.894};
  q.interstageOnVessel = {0, 0, -5.829};
  q.towerOnVessel = {"talvor\\orlLES", {0, 0, 25.432}};
  // The tower mesh is shown in every listed view mode, from outside and from the cockpit alike.
  q.towerVisibility = MESHVIS_EXTERNAL | MESHVIS_COCKPIT | MESHVIS_VC | MESHVIS_EXTPASS;
  q.interstageRelease = {"QMS_Interstage", "TALVOR\\QMS_Interstage", {}, {0, 0, -1}, 0};
  q.interstageMinDistance = 1000;
  q.interstageMaxRate = 0.01;
  return d;
}

}  // namespace

const VariantDesc variantM = make();

}  // namespace talvor
