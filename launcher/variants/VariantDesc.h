// One launcher variant: its identity, the features it carries and every number
// that differs between the seven launchers. The launcher code reads variants
// only through this type; a behaviour that differs is a named switch here.
// Units: m, kg, N, s, specific impulse as exhaust velocity in m/s.
#pragma once

#include "hostapi.h"

namespace talvor {

// A constant vector that can live in plain data tables.
struct V3 {
  double x = 0, y = 0, z = 0;
  VECTOR3 v() const { return _V(x, y, z); }
};

// Attitude-thruster group membership (bit mask).
enum RcsGroup : unsigned {
  RCS_PITCHUP = 1, RCS_PITCHDOWN = 2, RCS_YAWLEFT = 4, RCS_YAWRIGHT = 8, RCS_BANKLEFT = 16, RCS_BANKRIGHT = 32
};

struct RcsThruster {
  V3 pos, dir;
  double thrust;  // N
  double isp;     // m/s
  unsigned groups;
};

// A flame drawn on a thruster of the same configuration.
struct FlameSpec {
  int thruster;  // index into the configuration's engine (or RCS) list
  V3 pos, dir;
  double length, width;
};

// Which module-wide particle-stream record a stream uses.
enum StreamId { SPEC_PLUME_A, SPEC_PLUME_B, SPEC_CORE_PLUME, SPEC_BOOSTER_PLUME_A, SPEC_BOOSTER_PLUME_B };

struct PlumeSpec {
  int engine;
  V3 pos;
  StreamId spec;
  bool initial;  // kept in psStage1Initial: removed at the first contrail swap
};

// Mass as a sum of terms; the launcher supplies the flags and payload masses.
struct MassTerms {
  double base = 0;            // kg
  bool withFairing = false;   // + fairing mass (and M's extra fairing mass) while the fairing is on
  double perLes = 0;          // kg per escape tower carried
  double perQmsType = 0;      // kg per QMS type number
  double perInterstage = 0;   // kg while the interstage is carried
  bool withPayload = true;    // + payload masses (primary, secondary, dispenser)
};

// One propulsion configuration: the stack, the second or the third stage.
struct StageConfig {
  double tank = 0;  // kg propellant of this stage (created full)
  V3 pmi, cs;       // m2 per unit mass, m2
  int nEngines = 0;
  double engineThrust = 0, engineIsp = 0;  // per engine
  V3 enginePos[5];
  const char* flameTexture = nullptr;
  int nFlames = 0;
  FlameSpec flames[5];
  int nRcs = 0;
  RcsThruster rcs[12];
  int nRcsFlames = 0;
  FlameSpec rcsFlames[12];
  double cgShift = 0;  // z shift of the frame origin when this configuration is set
  V3 cameraOffset;
  MassTerms emptyMass;
  int nUllageFlames = 0;  // second stage: ullage-motor flames
  V3 ullageFlames[4];
};

struct MeshSpec {
  const char* name = nullptr;
  V3 pos;
};

struct FairingShape {
  MeshSpec half[2];
  double extraMass = 0;  // kg carried with this shape (M's short fairing)
  const char* releaseName[2] = {nullptr, nullptr};
  const char* releaseClass[2] = {nullptr, nullptr};
  const char* releaseMesh[2] = {nullptr, nullptr};  // mesh given to the released half, if any
  V3 releasePos;                                    // half 1 in the stacked frame
};

struct ReleaseSpec {
  const char* name = nullptr;
  const char* cls = nullptr;
  V3 pos, vel;
  double shift = 0;  // z shift of the frame origin at this separation
};

struct BoosterSpec {
  const char* plumeTexA = nullptr;  // registered into specBoosterPlumeA
  const char* plumeTexB = nullptr;
  const char* flameTexture = nullptr;
  double tank = 0;  // kg, common tank of both boosters
  MeshSpec mesh[2];
  double thrust = 0, isp = 0;  // per engine
  V3 enginePos;
  V3 flamePos[2];
  double flameLength = 10, flameWidth = 2.2;
  MassTerms setupMass;  // empty mass before the booster dry mass is added
  double dryMass = 0;   // kg
  ReleaseSpec release[2];
  const char* hudCutoffLabel = nullptr;  // HUD line of the boosters' remaining burn time ("BOOSTERS CUTOFF: ")
};

struct SiteSpec {
  double lat, lng, hdg;  // rad
};

struct CountdownSignal {
  double met;  // s, sent once when MET first exceeds it
  bool tower;  // to the tower, else to the pad
  int code;
};

struct GuidanceModel {
  double ve1, thrust1;
  MassTerms m1Ignition, m1Burnout;  // without the payload
  double ve2, thrust2;
  MassTerms m2Ignition;
  double ve3;  // 0 without a third stage
  double capVe, capDry, capPropellant;  // orbit-capability check
  double capDryPerQmsType;
};

// The module-wide particle-stream records (textures are filled at the first class set-up).
struct StreamRecords {
  PARTICLESTREAMSPEC plumeA, plumeB, bolts, vaporCone, padFlame, groundCloud, vent, padCloud, padGlow;
  PARTICLESTREAMSPEC corePlume, boosterPlumeA, boosterPlumeB;
};

// One stream of a contrail set: on a first-stage engine or a booster engine.
struct ContrailStream {
  int engine;
  bool onBooster;
  V3 pos;
  bool recordA;  // specContrailA, else specContrailB
};

// Insertion guidance of three-stage vehicles: the two-stage form refreshes its
// vehicle model per stage, and the second stage chooses between the forms by
// what its own propellant could still give. Masses count all payloads.
struct PegRefresh {
  bool enabled;
  MassTerms stackMass, stackBurnout, stage2Ignition;  // first stage flying
  MassTerms stage2Burnout, stage3Ignition;            // second stage flying
  double stage3Thrust;                                // N
  MassTerms stage2Dry;                                // the second stage's own dry stack
};

// Effect-only roll jets on the first stage that show which way the roll rate changes.
struct RollJetDisplay {
  const char* texture;
  int nFlames;
  FlameSpec flames[8];  // thruster 0 or 1
};

// A crewed flight (scenario key ORLENA): the crew vessel on the payload point,
// the fixed payload configuration it flies with instead of a payload file, and
// the escape tower with what an abort leaves in the capsule's place.
struct CrewSpec {
  const char* vessel = nullptr;       // crew vessel name; it is made of vesselClass
  const char* vesselClass = nullptr;
  const char* capsule = nullptr;      // escape capsule made at an abort (name = class); nullptr: none
  MeshSpec adapter;                   // name nullptr: none
  double fairingType = 0;             // 1 short, 2 custom
  MeshSpec customFairing;             // halves "<name>_1" at pos and "<name>_2" mirrored
  double weight = 0;                  // kg
  MeshSpec tower;                     // escape tower as a mesh of this vehicle; name nullptr: none here
  MeshSpec serviceModule[2];          // shown in the crew vessel's place after an abort
  double towerMass = 0;               // kg leaving the empty mass with the tower
  double towerFuel = 0, fairingFuel = 0;  // kg left in the flying stage when tower, then fairing, go
};

// The QMS spacecraft on top of the stack (hasQmsStage): a mesh of this vehicle
// in one of two types (key QMS_TYPE) on an optional interstage (key
// INTERSTAGE), or on crewed flights a vessel of its own (CrewSpec::vessel) that
// carries the crew fairing halves, the interstage and the escape tower as meshes.
struct QmsSpec {
  MeshSpec spacecraft[2];            // by QMS_TYPE, on this vehicle
  const char* spacecraftLog[2];      // log line after each spacecraft mesh
  MeshSpec interstage;               // on this vehicle
  int vesselFairing[2];              // mesh indices of the QMS vessel's own fairing halves
  V3 fairingOnVessel;                // crew fairing half 1 on the QMS vessel; half 2 mirrored
  V3 interstageOnVessel;
  MeshSpec towerOnVessel;            // the escape tower on the QMS vessel
  WORD towerVisibility;
  ReleaseSpec interstageRelease;     // leaves the carrier at vel
  double interstageMinDistance;      // m from the spent first stage before the interstage goes
  double interstageMaxRate;          // rad/s the carrier may rotate at when it goes
};

// What one launcher or another always did where the launchers differ for no
// reason of their own vehicle: each switch keeps the named launchers' old
// behaviour (their logs, saves, frame order and releases stay as they were).
// A new variant leaves them off unless it must match one of them.
struct LegacyBehaviour {
  bool keepsStackEngineAtStage2;     // S: stage 2 deletes only the stack's listed parts
  bool keepsDeviceMesh;              // H, M: clbkVisualCreated keeps the device mesh, the first stage burns its texture
  bool verboseModuleLog;             // C: its extra module and object log lines
  bool closesCountdownWindowAtExit;  // all but C: the countdown window's handle is kept and the window closed at module exit
  bool separateWindowProcs;          // C: each window its own procedure, logging its close and destroy
  bool hudPredictedMeco;             // B, L, M, S: the HUD's predicted cut-off line while the upper stage flies
  bool playsLaunchSound;             // all but C: sound slot 6 at T-11 s
  bool failureStepEarly;             // all but C: the engine-failure step before the staging checks, not last
  bool autopilotStepEarly;           // M: the autopilot step right after the booster step, not late in the frame
  bool ventsEveryFrame;              // M: venting driven by warp, throttle and altitude
  bool contrailWhileBoosters;        // M: the contrail refresh gated by the boosters, not by the pad stage
  bool logsFailureDraws;             // E, H: the drawn engine-failure times in the log
  bool logsTerminationSteps;         // C: a log line at each step of a first-stage failure and its termination
  bool clearsVesselBeforeWreck;      // C: lights, meshes, thrusters, attachments and tanks go before the wreck
  bool escapeOnTerminationKey;       // B, L: [Y] fires the escape tower first on a crewed flight
  bool boostersKeyAfterLevels;       // M: BOOSTERS saved after PRPLEVEL (and INTERSTAGE), the others before
  bool instructionsOnlyInStage0;     // M: the key instructions made at load only on the pad stage
  bool fairingReleaseAtMesh;         // M, S: the fairing halves leave from the current half-1 mesh offset
  bool boosterReleaseAtMeshOffset;   // M: booster 2 leaves at its mesh offset, booster 1 mirrored
  bool fairingFirstWarning;          // B, L, M, S: a separation asked for through a closed fairing says so on the debug line
  bool boosterDropClearsAlarm;       // M: a manual booster drop answers the engine-failure alarm
  bool pegCopiesT2;                  // M: the two-stage time to go also becomes the single-stage one
  bool pegNoDivergenceReset;         // S: the insertion guidance never restarts on diverging coefficients
  bool payloadReleaseAtMesh;         // M: the payload leaves from its mesh's current offset (the stage
                                     // frame shift differs from the separation's)
};

struct VariantDesc {
  // --- identity
  char letter;             // as shown in texts: "TALVOR-C"
  const char* className;   // "Talvor_C"
  const char* folder;      // configuration folder of the variant's files
  const char* capabilityNotice;  // "" when the variant shows none

  // --- features
  int stages;                     // 2 or 3 core stages
  bool hasThirdStage;             // setStage3 and a third-stage tank
  bool hasBoosters;               // strap-on boosters, scenario key BOOSTERS
  bool hasDispenser;              // secondary payload and dispenser, key PLNUM
  bool hasCrewCapsule;            // key ORLENA
  bool hasEscapeTower;            // key LES
  bool hasVelastraPayload;        // key VELASTRA, third attachment point
  bool hasQmsStage;               // keys QMS_TYPE, INTERSTAGE
  bool usesCrewTower;
  bool abortOnSpace;
  bool abortHoldStep;             // crew-abort hold in the frame loop
  bool interstageSteps;           // payload-point hold, interstage load and jettison checks
  bool firstStageRollControl;     // roll-rate controller ending the frame in stage 0
  bool crewVisorsMessage;         // countdown asks the crew to lock their visors (with a capsule)

  // --- old behaviour of particular launchers
  LegacyBehaviour legacy;

  // --- stacked vehicle
  double cogElevation;         // m
  double fairingMass;          // kg carried while the fairing is on
  StageConfig stack, stage2, stage3;  // stack.emptyMass: the class set-up's value, before the meshes
  PlumeSpec stackPlumes[5];
  int nStackPlumes;
  V3 attPadPos, attPadRot;
  V3 attPayloadPos, attPayloadRot;
  V3 attVelastraPos;           // only with hasVelastraPayload
  const char* burntTexture;    // nullptr when none
  int burntTextureIndex;

  // --- effect-only thrusters
  V3 vaporConePos;
  int nExtraVaporCones;
  V3 extraVaporCones[2];
  V3 ventUpperPos, ventLowerPos, ventDir;
  V3 boltStreams[4];
  int nBolts2Streams;          // second bolts thruster (boosters)
  V3 bolts2Streams[2];

  // --- meshes
  MassTerms meshEmptyMass;
  MeshSpec stageMesh[3];       // name nullptr when the variant has no such mesh
  FairingShape fairing[2];     // FAIRING_TYPE 0 and 1
  double fairingSideSpeed;     // m/s
  double customFairingSideSpeed;

  // --- boosters
  BoosterSpec boosters;

  // --- spent parts
  ReleaseSpec firstStage, secondStage;
  double upperStageDryMass;    // kg, bare upper stage after the payload leaves (two-stage variants)

  // --- burn time, guidance and failures
  double burnIspOverThrust[3];  // stage 0, 1, 2+: s per kg of the default tank
  double nominalBurn1, nominalBurn2;  // s
  int failS0Max, failS1Min, failS1Max;  // whole MET seconds
  const char* crewFocusVessel;   // at flight termination a vessel of this name (the escaping crew)
                                 // keeps the focus; nullptr: the wreck takes it
  double pitchOverPitchRate, pitchOverBankRate, ascentBankRate;  // rad/s limits
  GuidanceModel guidance;

  // --- pad, sites, signals
  const char* padName;
  const char* padClass;
  SiteSpec padSite[2];
  V3 nearPadMesh;
  SiteSpec towerSite[2];
  double towerArmState;
  int nSignals;
  CountdownSignal signals[8];
  const char* padSignalName;     // pad found by this vessel name; nullptr: the vessel on attPad
  double stage3LightMinDist;     // m; the third stage lights while the spent stage is this far to 20 m

  // --- particle streams
  StreamRecords streams;

  // --- staging, contrails and manual separation
  int nContrailStreams;
  ContrailStream contrail[4];
  bool contrailOnBoosters;       // sets ride the booster engines; the booster plumes are the initial streams
  const char* boosterDropLog;    // log line at booster separation; nullptr for none

  // --- ascent, insertion guidance and attitude control
  PegRefresh pegRefresh;
  bool limitCutsCentreEngine;    // the first acceleration-limit hit without boosters removes an engine
  int centreEngine;              // index in the first-stage engine list
  RollJetDisplay rollJets;       // with firstStageRollControl

  // --- crewed flights (hasCrewCapsule)
  CrewSpec crew;

  // --- the Velastra (hasVelastraPayload): the spacecraft on attVelastra and the
  // payload configuration it flies with; its escape tower rides as the adapter mesh
  CrewSpec velastra;

  // --- QMS spacecraft (hasQmsStage)
  QmsSpec qms;

};

// The seven variants.
extern const VariantDesc variantM, variantC, variantH, variantE, variantL, variantS, variantB;

}  // namespace talvor
