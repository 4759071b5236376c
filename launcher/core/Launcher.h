// The launcher vessel: one class serves all seven variants, each deliverable
// derives its named class from it with its own variant description. The state
// record below is the whole launcher; every member is zero at construction and
// gets its value from the class set-up, the state validation or the scenario.
#pragma once

#include "hostapi.h"
#include "hoststrings.h"
#include "../variants/VariantDesc.h"
#include "../guidance/pegmath.h"
#include "../guidance/upfgmath.h"

namespace talvor {

class Launcher : public VESSEL3 {
 public:
  Launcher(OBJHANDLE hVessel, int flightmodel, const VariantDesc& variant);
  virtual ~Launcher();

  // host callbacks
  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkPostCreation() override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  void clbkVisualCreated(VISHANDLE vis, int refcount) override;
  void clbkVisualDestroyed(VISHANDLE vis, int refcount) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;
  int clbkGeneric(int msgid, int prm, void* context) override;

  const VariantDesc& vd;

  // ---- configuration (config.cpp, meshes.cpp)
  void setStage2(bool fireUllage, double ullageMass);
  void setStage3();
  void loadVehicleMeshes();
  double remainingBurnTime() const;
  double burnTimeOf(double fuel) const;      // s the flying stage's engines burn that much propellant
  double payloadMass() const;                // primary + secondary + dispenser
  double massOf(const MassTerms& t) const;   // a mass formula with the current flags
  double frameShift() const;                 // m the flying stage's frame origin sits above the stack's
  int maxStage() const { return vd.hasThirdStage ? 3 : 2; }

  // ---- scenario state (state.cpp)
  void validateState();

  // ---- staging (staging.cpp)
  OBJHANDLE releasePart(const char* name, const char* cls, const VECTOR3& pos, const VECTOR3& vel);
  // The same from another vessel: pos and vel in that carrier's frame.
  static OBJHANDLE releaseFrom(const VESSEL& carrier, const char* name, const char* cls, const VECTOR3& pos,
                               const VECTOR3& vel);
  void separationSequencer(double dt);
  void jettisonStage1();
  void jettisonStage2();
  void stage2IgnitionCheck();
  void stage3IgnitionCheck();
  void boosterStep();
  void setupBoosters();
  void restoreStage();
  // [J] in stage 0 and 1 (and the payload release of stage 2); false when the
  // flying stage has no manual action or the fairing must go first.
  bool manualJettison();
  void dropBoosters();        // booster tank, engines and meshes off; both boosters released
  bool handOverToQms();       // crewed stack: the QMS vessel takes over; false when none is attached
  // Past the hand-over of a crewed QMS flight: the spacecraft flies the upper stage.
  bool handedOver() const { return vd.hasQmsStage && hasOrlena && stage >= 1; }
  void forgetStackStreams();  // stream handles die with the stack's thrusters
  void forgetThrusters();     // after ClearThrusterDefinitions: no thruster or stream handle is left

  // ---- effects and sound (effects.cpp)
  void registerContrailTextures();
  void contrailRefresh();
  void contrailCreate();
  void contrailRemove();
  void soundSetup();          // connect, switch options off, load the waves
  void playCue(int slot);     // one play at full volume unless NOSOUND
  void stopCue(int slot);

  // ---- launch files (launchfiles.cpp)
  void writeLaunchTime();
  void readLaunchTime();
  void writeLaunchReport(const VESSEL& v);  // v: the vessel whose orbit was reached

  // ---- hooks filled by later flight operations (hooks.cpp until then)
  void readPayloadFile();
  bool readPayloadItems();     // the payload file's items; false without a file
  void loadPayloadMeshes();
  void createFairingMeshes();
  FairingShape customFairingShape() const;  // the payload's own halves (FAIRING_TYPE 2)
  void removePayloadMeshes();
  void releasePayload();
  void jettisonFairing();
  void bindLaunchSite();
  void createInstructions();
  // checkReach false: loading, where the reach is checked once the vessel stands at its site.
  void armAutopilot(bool checkReach = true);
  void autopilotStep(double simt, double simdt, double mjd);
  void rollRateControl(double simdt);

  // ---- QMS spacecraft (payloads/qms.cpp)
  void loadQmsMeshes();            // spacecraft and interstage meshes of this vehicle
  void payloadPointHold();         // every frame: the carried QMS vessel's tank held empty, meshes hung once
  void hangMeshesOnQms(VESSEL* qms);
  void hideQmsFairings();          // the crewed QMS vessel's own fairing halves
  void jettisonQmsFairing();       // the fairing of a crewed QMS flight, from the QMS vessel
  void interstageJettisonCheck();  // stage 1: the interstage leaves once clear of the spent stage
  void showQmsInterstage();        // the interstage after an abort

  // ---- crewed flights (payloads/crew.cpp)
  void crewPayloadConfig(const CrewSpec& c);  // a fixed configuration in place of a payload file
  void loadCrewMeshes();       // escape tower and the abort's service-module meshes
  void loadCrewVessel();       // creates or adopts the crew vessel on the payload point
  // Creates c's vessel on the point at, or adopts the one a resumed scenario has
  // attached already; true when it was made and attached now.
  bool carryCrewVessel(const CrewSpec& c, ATTACHMENTHANDLE at);
  void crewFairingStep();      // escape tower, then fairing, by the flying stage's propellant
  void dropFairing();          // the fairing, by the QMS routine on a crewed QMS flight
  bool abortKey();             // [SPACE]: ask, then fire
  void jettisonLes(bool abort);
  void abortHold();            // after an abort: engines off, the wreck near the ground
  VESSEL* crewVessel() const;  // null when there is none
  // The vessel's to-parent point of that identifier at its origin: the one its
  // class or an earlier load gave it, else a new one.
  static ATTACHMENTHANDLE parentPoint(VESSEL* v, const VECTOR3& dir, const VECTOR3& rot, const char* id);
  // The state an escape tower fired from ofs on the carrier starts with.
  static VESSELSTATUS2 towerStatus(const VESSEL& carrier, const VECTOR3& ofs);

  // ---- the Velastra (payloads/velastra.cpp)
  void loadVelastra();         // creates or adopts the Velastra on attVelastra
  void fireVles();             // its escape tower pulls it away

  // ---- failure model (flight/failures.cpp)
  void drawFailures();                 // this flight's holds and failures, at scenario load
  void countdownHolds(double simdt);   // a drawn hold or scrub while the countdown runs
  void engineFailures(double simdt);   // first-stage failure and its alarm, upper-stage engine-out
  void flightTermination();            // the launcher becomes a wreck

  // ---- the two windows (flight/windows.cpp)
  void openCountdownWindow();          // [C]
  void openAltSpeedWindow();           // [W]
  void updateCountdownWindow();        // every frame while met < 10 s
  void updateAltSpeedWindow();         // every frame
  void showStatus(const char* text);   // the debug line and the countdown window's status field
  static void closeCountdownWindow();  // at flight termination
  static void closeAltSpeedWindow();
  // The countdown window's handle as its opening found it (hDlgCountdown), for
  // the variants that close it at module exit; null once the window is gone.
  static HWND& countdownHandle();

  // ---- countdown and keys (flight/countdown.cpp, flight/keys.cpp)
  void countdownMessages();            // propellant loading and the status line before T-45 s
  void disarmAutopilot();              // a second [P]: engines and steering off for good

  // ---- parts of autopilotStep owned by the guidance and fairing work
  void initGuidance();                 // insertion guidance state; armAutopilot and the divergence reset
  void orbitCapabilityCheck();         // first-stage orbit-capability notice
  void accelerationLimit();            // throttle to the acceleration limit
  void fairingJettisonCheck();         // automatic fairing jettison while the autopilot flies
  void guidanceStep(double simdt);     // energies, elements, ascent and insertion guidance, cut-off
  void pointAlong(VECTOR3 d);          // attitude: align the nose with d (vessel frame)
  void steerToPitch(double theta);     // attitude: hold pitch theta on the flight heading

  // ---- ascent and insertion guidance, attitude control (flight/ascent.cpp,
  // flight/insertion.cpp, flight/cutoff.cpp, flight/attitude.cpp)
  double targetOrbitSpeed() const;     // m/s on the target orbit at the insertion radius
  double orbitSpeed() const;           // m/s inertial
  double horizontalSpeed() const;      // m/s over the local horizon
  double pathAcceleration() const;     // m/s2 along the airspeed, gravity included
  void ascentGuidance(double simdt);   // pad azimuth, pitch-over, hold, gravity turn, hand-over
  void gravityTurn();
  void insertionGuidance();            // the form of powered explicit guidance per stage
  void singleStageGuidance(VESSEL& v, bool spacecraft);
  void multiStageGuidance();
  void refreshTwoStageModel();
  void resetGuidance();                // divergence: start again from the initial state
  bool cutoffCheck();                  // true once the target energy is reached
  void steerVesselToPitch(VESSEL& v, double theta, double bankLimit);  // deg/s
  void createRollJets();

  static constexpr double kRiseAltitude = 100;        // m, vertical rise below
  static constexpr double kHandOverAltitude = 35000;  // m, insertion guidance at and above
  // ---- unified powered-flight guidance (flight/upfg.cpp), chosen by GUIDANCE 1
  struct UnifiedState {
    bool started = false;        // the steering has been solved once since arming
    bool frozen = false;         // close to cut-off: the last solution is flown out
    bool cutoffDue = false;      // this frame's reduced level ends the burn
    upfg::Steering steering;
    upfg::Basis basis;
    double epoch = 0;            // s of simulation time the basis was fixed at
    double nextSolve = 0;        // s
    double lastThrust = 0;       // s, the last frame the engines gave thrust
    double prevEnergy = 0;       // J/kg of the frame before
    bool havePrevEnergy = false;
  };
  int guidanceMode = 0;          // 0 powered explicit guidance, 1 unified powered-flight guidance
  UnifiedState unified;
  upfg::Vehicle vehicleModel(bool atLiftOff = false) const;  // every burn still to come, from the actual state
  upfg::Target unifiedTarget() const;
  void unifiedGuidance();              // one frame of steering above the hand-over
  void lastFrameThrottle(double simdt);
  bool targetOutOfReach();             // on the pad: the propellant cannot give the target orbit
  void targetChanged();                // new target or site: an armed countdown checks the reach again
  // ---- target plane (flight/targetplane.cpp): TGT_LAN with TGT_INC, or TGT_VESSEL's orbit
  bool hasTgtLan = false;
  double tgtLan = 0;                   // rad, ascending node in the inertial frame
  char tgtVessel[256] = {};            // empty: none
  upfg::V planeNormal;                 // unit, along cross(r, v) of an orbit in the target plane
  bool hasTargetPlane() const { return hasTgtLan || tgtVessel[0] != '\0'; }
  bool readTargetPlane();              // planeNormal now; false (and a message) when there is no such plane
  bool aimAtTargetPlane();             // at arming: the ascent's inclination and branch; false: refused
  double liftOffDelay() const;         // s from now to lift-off, on the pad
  void padAtLiftOff(upfg::V* r, upfg::V* v) const;  // the pad's position and velocity then
  double planeOffsetDeg(upfg::V r) const;  // angle of r out of the target plane
  void steerAlong(const VECTOR3& dir);  // attitude: thrust along dir (global frame)
  double steeringBank(VESSEL& v) const;  // bank error of the steering loops' roll modes
  peg::State pegState;
  double orbitEnergy = 0, tgtEnergy = 0;  // J/kg
  bool coastKillrot = false;           // first stage coasting to separation at KILLROT
  bool upperStageSteering = false;     // KILLROT released for the upper stage
  THRUSTER_HANDLE thRollJet[2] = {};
  double rollRatePrev = 0;             // deg/s

  // ---- lifecycle, Part of every frame
  int stage = 0;           // 0 stack, 1 second stage, 2 (third stage | payload gone), 3 all payloads gone
  int fairingOn = 0;
  double met = 0, metInit = 0;  // s
  double launchMjd = 0, scnLaunchMjd = 0, launchMjdFile = 0;
  double sepTimer = 0;
  int autopilot = 0;       // 0 off, 1 engaged, 100 finished
  double tgtApogee = 0, tgtPerigee = 0;  // m
  double tgtInc = 0;       // rad
  double gLimit = 0;       // g
  double gtVacc = 0;       // m/s2
  int plNum = 0;
  int launchSite = 0;
  bool noSound = false, lowRes = false;
  int soundId = 0;
  NOTEHANDLE hNote = nullptr;
  bool noteShown = false, noteDeleted = false;
  LightEmitter* light1 = nullptr;
  LightEmitter* light2 = nullptr;
  double lightLevel1 = 0, lightLevel2 = 0;

  // ---- propulsion and meshes
  PROPELLANT_HANDLE phStage1 = nullptr, phStage2 = nullptr, phStage3 = nullptr;
  PROPELLANT_HANDLE phUllage = nullptr, phBolts = nullptr;
  THRUSTER_HANDLE thStage1[5] = {};
  THRUSTER_HANDLE thMain2[5] = {};
  THRUSTER_HANDLE thMain3 = nullptr;
  THRUSTER_HANDLE thRcs[12] = {};
  THRUSTER_HANDLE thUllage = nullptr;
  THRUSTER_HANDLE thVaporCone = nullptr, thVentUpper = nullptr, thVentLower = nullptr;
  THRUSTER_HANDLE thPadFlame[4] = {};
  THRUSTER_HANDLE thGroundCloud = nullptr, thBolts = nullptr;
  THRUSTER_HANDLE thBolts2 = nullptr;  // second bolts thruster at the booster joints
  PSTREAM_HANDLE psStage1Initial[4] = {};
  MESHHANDLE hMeshStage1 = nullptr;
  int mshStage1 = 0, mshStage2 = 0, mshStage3 = 0;
  bool stageMeshesLoaded = false;  // a launcher made without scenario lines has none
  ATTACHMENTHANDLE attPad = nullptr, attPayload = nullptr, attVelastra = nullptr;
  SURFHANDLE texBurnt = nullptr;
  VISHANDLE hVisual = nullptr;
  DEVMESHHANDLE devMeshStage1 = nullptr;

  // ---- staging and boosters
  bool stage2Ignited = false, resumedInFlight = false;
  bool boostersOn = false, centreEngineOff = false;
  // The boosters flew and are gone: the stack keeps the boosters' mass make-up
  // (its fairing and interstage counted apart) for the rest of the first stage.
  bool boostersSpent = false;
  PROPELLANT_HANDLE phBoosters = nullptr;
  THRUSTER_HANDLE thBoosters[2] = {};
  int mshBoosters[2] = {};
  PSTREAM_HANDLE psBoosterInitial[4] = {};

  // ---- payload
  char payloadFile[256] = {};
  char plMeshName[256] = {}, plName[256] = {}, plModule[256] = {};
  double plMass = 0;
  bool thermalControl = false;
  VECTOR3 plMeshOffset = {}, plSpeed = {};
  double plVisible = 0;
  char adapterMeshName[256] = {};
  VECTOR3 adapterMeshOffset = {};
  char secMeshName[256] = {}, secName[256] = {}, secModule[256] = {};
  double secMass = 0;
  VECTOR3 secMeshOffset = {}, secSpeed = {};
  char dpcsMeshName[256] = {}, dpcsModule[256] = {};
  VECTOR3 dpcsMeshOffset = {};
  double dpcsMass = 0;
  bool hasAdapter = false, hasDpcs = false, hasSecondary = false;
  int mshPayload = 0, mshAdapter = 0, mshDpcs = 0, mshSecondary = 0;
  MESHHANDLE hMeshPayload = nullptr, hMeshAdapter = nullptr, hMeshDpcs = nullptr, hMeshSecondary = nullptr;

  // ---- fairing
  double fairingType = 0;  // 0 regular, 1 short, 2 custom
  char fairingCustomMesh[256] = {}, fairingCustomMesh1[260] = {}, fairingCustomMesh2[260] = {};
  VECTOR3 fairingCustomOffset = {}, fairingCustomOffsetCopy = {};
  int mshFairing[2] = {};
  double fairingExtraMass = 0;  // kg, set with the fairing meshes

  // ---- effects
  SURFHANDLE texContrail1 = nullptr, texContrail2 = nullptr;
  PSTREAM_HANDLE psContrailA[4] = {}, psContrailB[4] = {};
  int contrailState = 0, contrailLastSet = 0;
  double contrailNext = 0, contrailPeriod = 0, contrailAlt = 0;
  bool initialStreamsPresent = false;
  PARTICLESTREAMSPEC specContrailA = {}, specContrailB = {};
  PARTICLESTREAMSPEC specVent = {}, specPadCloud = {}, specPadGlow = {};  // per object

  // ---- crew and payload families
  bool hasOrlena = false, hasVelastra = false, interstageOn = false;
  int lesOn = 0;  // 1 while the escape tower is carried
  int abortState = 0;  // 0 none, 1 asked to confirm, 2 fired; not saved
  MESHHANDLE hMeshLes = nullptr;
  int mshLes = 0;
  MESHHANDLE hMeshServiceModule[2] = {};
  int mshServiceModule[2] = {};
  int qmsType = 0;
  int mshQms = 0, mshInterstage = 0;                   // on this vehicle
  bool qmsMeshesAdded = false;                         // hung on the attached QMS vessel; cleared at load
  int mshQmsFairing[2] = {}, mshQmsInterstage = 0;     // on the QMS vessel (its tower: hMeshLes, mshLes)

  // ---- failure draws: the chances of failures.cfg in tenths of a percent, and
  // what was drawn for this flight (times in whole MET seconds)
  static constexpr double kNoFailure = -1e8;
  double countdownStop = 0, scrub = 0, s0Failure = 0, s1Failure = 0;
  double holdDraw = 0, holdAt = 0, scrubDraw = 0, s0Draw = 0, s1Draw = 0;
  double s0FailTime = kNoFailure, s1FailTime = kNoFailure;  // none until drawn
  int failEngineIndex = 0;

  // ---- countdown, failures, guidance (reset by the state validation)
  bool cdSignalFlags[8] = {};
  double holdTime = 0, holdShift = 0, holdElapsed = 0;
  bool mainFailAlarm = false, engineOut = false;
  double termCountdown = 0;
  int inputStep = 0;
  double capMsgTimer = 0;
  double mu = 0, earthRadius = 0, g0 = 0;
  double gtVaccActive = 0, launchAzimuth = 0, holdAttTimer = 0, steerTimer = 0;
  bool aligned = false;

  // What a scenario saved in flight carries of the ascent, the guidance and the
  // engines beyond the keys every launcher writes, read with the block and put
  // back once the load has re-armed the autopilot: the flight goes on from
  // where it was instead of from the start of each phase.
  struct Resume {
    bool ascent = false;  // ASCENT line read
    double launchAzimuth = 0, holdAttTimer = 0, gtVaccActive = 0, steerTimer = 0;
    bool aligned = false;
    bool guidance = false;  // PEG line read
    peg::State pegState;
    double mainLevel = -1;  // MAIN_LEVEL of the upper stage; below 0 when none was saved
    bool centreEngineOff = false;
  };
  Resume resume;

  // Module-wide particle-stream records: copied from the variant at the first
  // class set-up, when the registered textures are stored into them.
  struct ModuleStreams {
    StreamRecords rec;
    bool ready = false;
    bool boosterTextures = false;
  };
  static ModuleStreams& streams();

  // The module instance handle, kept by InitModule for the dialogs.
  static HINSTANCE& moduleInstance();

 private:
  void createStackPropulsion();
  void createEffectThrusters();
  void createRcs(const StageConfig& sc, PROPELLANT_HANDLE ph, THRUSTER_HANDLE* out);
  void stage2KeepStackEngine();
  bool parseKey(const char* line);
  void writeKeys(FILEHANDLE scn);
  void writeFlightKeys(FILEHANDLE scn);
  void applyResume();
  void frameLights(double level1, double level2);
  void frameStage0Effects(double alt, double mach, double mainLevel);
};

}  // namespace talvor
