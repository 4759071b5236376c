// Scenario state: the launcher's own lines, how they are read back, and the
// validation that turns whatever was read into a state the launcher can fly.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Launcher.h"

namespace talvor {

namespace {

// A line matches a key when it starts with the key, letter case ignored.
bool keyIs(const char* line, const char* key, const char*& value) {
  const size_t n = std::strlen(key);
  if (_strnicmp(line, key, n) != 0) return false;
  value = line + n;
  return true;
}

// An integer value; one too large for an int saturates, so that the range
// checks of the validation replace it instead of a wrapped-around value
// slipping through.
bool readInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  out = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
  return true;
}

// The level of tank `index` in the "index:level" pairs of a PRPLEVEL value;
// `level` is left alone when the pairs do not name that tank.
void levelOf(const char* pairs, int index, double& level) {
  const char* p = pairs;
  for (;;) {
    char* end = nullptr;
    const long i = std::strtol(p, &end, 10);
    if (end == p || *end != ':') return;
    p = end + 1;
    const double v = std::strtod(p, &end);
    if (end == p) return;
    p = end;
    if (i == index && std::isfinite(v)) level = v < 0 ? 0 : v > 1 ? 1 : v;
  }
}

// Range checks are written as "not inside", so that a value that is not a
// number (every comparison with NaN is false) gets the replacement as well.
bool inside(double v, double lo, double hi) { return v >= lo && v <= hi; }

void writeItem(FILEHANDLE scn, const char* key, const char* value) {
  char k[32], v[600];
  std::snprintf(k, sizeof k, "%s", key);
  std::snprintf(v, sizeof v, "%s", value);
  oapiWriteScenario_string(scn, k, v);
}

void writeInt(FILEHANDLE scn, const char* key, int value) {
  char v[32];
  std::snprintf(v, sizeof v, "%i", value);
  writeItem(scn, key, v);
}

void writeReal(FILEHANDLE scn, const char* key, double value) {
  char v[64];
  std::snprintf(v, sizeof v, "%lf", value);
  writeItem(scn, key, v);
}

// The guidance memory, in the order of the PEG line.
constexpr int kPegFields = 20;
void pegFields(peg::State& g, double* (&f)[kPegFields]) {
  double* const all[kPegFields] = {&g.A,   &g.B,  &g.T,  &g.tau, &g.rT, &g.vrT,  &g.A1,   &g.B1,  &g.T1, &g.T2,
                                   &g.dA,  &g.dB, &g.omegaS, &g.ve1, &g.ve2, &g.tau1, &g.tau2, &g.aBo, &g.a2,
                                   &g.pitchCmd};
  for (int i = 0; i < kPegFields; ++i) f[i] = all[i];
}

// Numbers written so that they read back as the same double.
void appendExact(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%.17g", out.empty() ? "" : " ", v);
  out += buf;
}

// Exactly n numbers and nothing else; false leaves out unchanged.
bool readNumbers(const char* text, double* out, int n) {
  double v[kPegFields];
  const char* p = text;
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    v[i] = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return false;
  for (int i = 0; i < n; ++i) out[i] = v[i];
  return true;
}

}  // namespace

bool Launcher::parseKey(const char* line) {
  const char* v = nullptr;
  double d;
  int i;
  if (keyIs(line, "STAGE", v)) {
    if (readInt(v, i)) stage = i;
  } else if (keyIs(line, "FAIRINGON", v)) {
    if (readInt(v, i)) fairingOn = i;
  } else if (vd.hasEscapeTower && keyIs(line, "LES", v)) {
    if (readInt(v, i)) lesOn = i;
  } else if (keyIs(line, "GTVACC", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) gtVacc = d;
  } else if (keyIs(line, "GLIMIT", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) gLimit = d;
  } else if (keyIs(line, "MET", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) metInit = d;
  } else if (keyIs(line, "TGT_APOGEE", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) tgtApogee = d;
  } else if (keyIs(line, "TGT_PERIGEE", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) tgtPerigee = d;
  } else if (keyIs(line, "TGT_INC", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) tgtInc = d * RAD;
  } else if (keyIs(line, "LAUNCH_MJD", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) scnLaunchMjd = d;
  } else if (keyIs(line, "AP", v)) {
    if (readInt(v, i)) autopilot = i;
  } else if (keyIs(line, "LAUNCH_SITE", v)) {
    if (readInt(v, i)) launchSite = i;
  } else if (keyIs(line, "PAYLOAD_FILE", v)) {
    payloadFile[0] = '\0';
    std::sscanf(v, "%255s", payloadFile);
  } else if (keyIs(line, "GUIDANCE", v)) {
    if (std::sscanf(v, "%d", &i) == 1) guidanceMode = i;
  } else if (keyIs(line, "TGT_LAN", v)) {
    if (std::sscanf(v, "%lf", &d) == 1) {
      tgtLan = d * RAD;
      hasTgtLan = true;
    }
  } else if (keyIs(line, "TGT_VESSEL", v)) {
    tgtVessel[0] = '\0';
    std::sscanf(v, "%255s", tgtVessel);
  } else if (keyIs(line, "NOSOUND", v)) {
    noSound = true;
  } else if (keyIs(line, "LOWRES", v)) {
    lowRes = true;
  } else if (vd.hasDispenser && keyIs(line, "PLNUM", v)) {
    if (readInt(v, i)) plNum = i;
  } else if (vd.hasCrewCapsule && keyIs(line, "ORLENA", v)) {
    hasOrlena = true;
  } else if (vd.hasVelastraPayload && keyIs(line, "VELASTRA", v)) {
    hasVelastra = true;
  } else if (vd.hasQmsStage && keyIs(line, "INTERSTAGE", v)) {
    if (readInt(v, i)) interstageOn = i != 0;
  } else if (vd.hasQmsStage && keyIs(line, "QMS_TYPE", v)) {
    if (readInt(v, i)) qmsType = i;
  } else if (vd.hasBoosters && keyIs(line, "BOOSTERS", v)) {
    boostersOn = true;
  } else if (vd.hasBoosters && keyIs(line, "SPENT_BOOSTERS", v)) {
    boostersSpent = true;
  } else if (keyIs(line, "ASCENT", v)) {
    double a[5] = {};
    bool finite = readNumbers(v, a, 5);
    for (double x : a) finite = finite && std::isfinite(x);
    if (finite) {
      resume.ascent = true;
      resume.launchAzimuth = a[0];
      resume.aligned = a[1] != 0;
      resume.holdAttTimer = a[2];
      resume.gtVaccActive = a[3];
      resume.steerTimer = a[4];
    }
  } else if (keyIs(line, "PEG", v)) {
    double* f[kPegFields];
    double a[kPegFields] = {};
    pegFields(resume.pegState, f);
    bool finite = readNumbers(v, a, kPegFields);
    for (double x : a) finite = finite && std::isfinite(x);
    if (finite) {
      resume.guidance = true;
      for (int k = 0; k < kPegFields; ++k) *f[k] = a[k];
    }
  } else if (keyIs(line, "MAIN_LEVEL", v)) {
    if (std::sscanf(v, "%lf", &d) == 1 && d > 0 && d <= 1) resume.mainLevel = d;
  } else if (vd.limitCutsCentreEngine && keyIs(line, "CENTRE_ENGINE_OFF", v)) {
    // Ahead of the host's lines: the thruster levels that follow count the
    // engines without it.
    if (!resume.centreEngineOff && thStage1[vd.centreEngine]) {
      DelThruster(thStage1[vd.centreEngine]);
      thStage1[vd.centreEngine] = nullptr;
    }
    resume.centreEngineOff = true;
  } else {
    return false;
  }
  return true;
}

void Launcher::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  writeLog("LOAD STARTED");
  scnLaunchMjd = 0;
  noSound = lowRes = false;
  boostersOn = boostersSpent = interstageOn = hasOrlena = hasVelastra = false;
  lesOn = 0;
  qmsMeshesAdded = false;
  resume = Resume{};
  // The host sets the levels of the tanks and thrusters that exist while the
  // block is read; the boosters are made afterwards, so their saved tank level
  // is kept for them and the thruster levels are set once more.
  const int boosterTank = vd.hasThirdStage ? 4 : 3;  // after the stage tanks and the bolt tank
  double boosterLevel = -1;
  std::vector<std::string> thrusterLevels;
  char* line;
  while (oapiReadScenario_nextline(scn, line)) {
    if (parseKey(line)) continue;
    if (vd.hasBoosters && _strnicmp(line, "PRPLEVEL", 8) == 0) levelOf(line + 8, boosterTank, boosterLevel);
    if (vd.hasBoosters && _strnicmp(line, "THLEVEL", 7) == 0) thrusterLevels.push_back(line);
    ParseScenarioLineEx(line, status);
  }
  validateState();
  centreEngineOff = resume.centreEngineOff && stage == 0;
  registerContrailTextures();
  readPayloadFile();
  loadVehicleMeshes();
  createFairingMeshes();
  loadPayloadMeshes();
  if (vd.hasBoosters && boostersOn) {
    setupBoosters();
    if (boosterLevel >= 0) SetPropellantMass(phBoosters, boosterLevel * GetPropellantMaxMass(phBoosters));
    for (std::string& l : thrusterLevels) ParseScenarioLineEx(&l[0], status);
  }
  // A first-stage mass that counts the fairing in its base, not by the fairing
  // flag, still carries it here: a flight saved after the jettison goes on
  // without it, as it did before the save.
  // A stack that flew with boosters keeps their mass make-up once they are gone.
  const bool boosterStack = vd.hasBoosters && (boostersOn || boostersSpent);
  if (stage == 0 && boostersSpent && !boostersOn) SetEmptyMass(massOf(vd.boosters.setupMass));
  const MassTerms& stackMass = boosterStack ? vd.boosters.setupMass : vd.meshEmptyMass;
  if (stage == 0 && fairingOn == 0 && !stackMass.withFairing)
    SetEmptyMass(GetEmptyMass() - (vd.fairingMass + fairingExtraMass));
  if (!vd.legacy.instructionsOnlyInStage0 || stage == 0) createInstructions();
  drawFailures();
  if (autopilot == 1) armAutopilot(false);
  applyResume();
  sepTimer = 0;
  writeLog("LOAD TERMINATED");
}

void Launcher::writeKeys(FILEHANDLE scn) {
  writeInt(scn, "FAIRINGON", fairingOn);
  writeInt(scn, "STAGE", stage);
  if (vd.hasBoosters && !vd.legacy.boostersKeyAfterLevels && boostersOn) writeItem(scn, "BOOSTERS", "");
  // Levels in terms of the stack's resources: a reloaded launcher is first
  // built as the full stack, and this line follows (and overrides) the host's.
  if (stage >= 1) {
    auto level = [this](PROPELLANT_HANDLE ph) {
      const double mx = ph ? GetPropellantMaxMass(ph) : 0;
      return mx > 0 ? GetPropellantMass(ph) / mx : 0.0;
    };
    char buf[64];
    if (!vd.hasThirdStage)
      std::snprintf(buf, sizeof buf, "1:%.6f", level(phStage2));
    else if (stage == 1)
      std::snprintf(buf, sizeof buf, "1:%.6f 2:%.6f", level(phStage2), level(phStage3));
    else
      std::snprintf(buf, sizeof buf, "2:%.6f", level(phStage3));
    writeItem(scn, "PRPLEVEL", buf);
  }
  if (vd.hasQmsStage && interstageOn) writeInt(scn, "INTERSTAGE", 1);
  if (vd.hasBoosters && vd.legacy.boostersKeyAfterLevels && boostersOn) writeItem(scn, "BOOSTERS", "");
  if (vd.hasBoosters && boostersSpent && stage == 0) writeInt(scn, "SPENT_BOOSTERS", 1);
  if (vd.hasDispenser) writeInt(scn, "PLNUM", plNum);
  writeReal(scn, "GLIMIT", gLimit);
  writeReal(scn, "GTVACC", gtVacc);
  writeReal(scn, "TGT_APOGEE", tgtApogee);
  writeReal(scn, "TGT_PERIGEE", tgtPerigee);
  writeReal(scn, "TGT_INC", tgtInc * DEG);
  writeInt(scn, "AP", autopilot);
  // Written only when chosen: a scenario of the default guidance stays as it was.
  if (guidanceMode != 0) writeInt(scn, "GUIDANCE", guidanceMode);
  if (hasTgtLan) writeReal(scn, "TGT_LAN", tgtLan * DEG);
  if (tgtVessel[0]) writeItem(scn, "TGT_VESSEL", tgtVessel);
  writeReal(scn, "MET", met);
  if (vd.hasQmsStage) writeInt(scn, "QMS_TYPE", qmsType);
  if (vd.hasCrewCapsule && hasOrlena) {
    if (vd.hasEscapeTower) writeInt(scn, "LES", lesOn);
    writeItem(scn, "ORLENA", "");
  } else if (vd.hasVelastraPayload && hasVelastra) {
    writeItem(scn, "VELASTRA", "");
  } else {
    writeItem(scn, "PAYLOAD_FILE", payloadFile);
  }
  writeFlightKeys(scn);
}

// Only a flight under way under the autopilot has an ascent and a guidance to
// go on with: a scenario saved on the ground, or flown by hand, is written as it
// always was.
void Launcher::writeFlightKeys(FILEHANDLE scn) {
  if (autopilot != 1 || (GetFlightStatus() & 1)) return;
  std::string line;
  for (double v : {launchAzimuth, aligned ? 1.0 : 0.0, holdAttTimer, gtVaccActive, steerTimer}) appendExact(line, v);
  writeItem(scn, "ASCENT", line.c_str());
  // A guidance that has not steered yet, or whose solution broke down, starts
  // afresh at the reload as it would in its next cycle: no line, and no number
  // in the file that is not one.
  double* f[kPegFields];
  pegFields(pegState, f);
  bool finite = guidanceMode == 0;
  for (double* v : f) finite = finite && std::isfinite(*v);
  if (finite) {
    line.clear();
    for (double* v : f) appendExact(line, *v);
    writeItem(scn, "PEG", line.c_str());
  }
  // A reload lights the upper stage at full throttle: one the acceleration
  // limit has throttled back says so.
  const double level = GetThrusterGroupLevel(THGROUP_MAIN);
  if (stage >= 1 && !handedOver() && level > 0 && level < 1) {
    line.clear();
    appendExact(line, level);
    writeItem(scn, "MAIN_LEVEL", line.c_str());
  }
}

void Launcher::applyResume() {
  if (resume.ascent) {
    launchAzimuth = resume.launchAzimuth;
    aligned = resume.aligned;
    holdAttTimer = resume.holdAttTimer;
    gtVaccActive = resume.gtVaccActive;
    steerTimer = resume.steerTimer;
  }
  if (resume.guidance) {
    const double T2nom = pegState.T2nom;  // the vehicle's, not the file's
    pegState = resume.pegState;
    pegState.T2nom = T2nom;
  }
}

void Launcher::clbkSaveState(FILEHANDLE scn) {
  // Ahead of the host's lines, so that its thruster levels, read next, count
  // the engines without the one the acceleration limit removed.
  if (vd.limitCutsCentreEngine && centreEngineOff && stage == 0) writeItem(scn, "CENTRE_ENGINE_OFF", "");
  SaveDefaultState(scn);
  writeKeys(scn);
}

void Launcher::validateState() {
  if (stage < 0 || stage > maxStage()) stage = 0;
  if (fairingOn != 0 && fairingOn != 1) fairingOn = 1;
  if (!inside(gLimit, 1, 10)) gLimit = 10;
  if (!(gtVacc > 0 && gtVacc <= 20)) gtVacc = 6;
  if (!inside(metInit, -100000, 15000)) metInit = 10;
  if (!(tgtApogee > 0 && tgtApogee <= 10000000)) tgtApogee = 250000;
  if (!(tgtPerigee > 0 && tgtPerigee <= 10000000)) tgtPerigee = 250000;
  if (!inside(tgtInc, -1000, 1000)) tgtInc = 0;
  if (autopilot != 0 && autopilot != 1 && autopilot != 100) autopilot = 0;
  if (guidanceMode != 0 && guidanceMode != 1) guidanceMode = 0;
  // A node is an angle: any finite value names one, kept in [0, 360) degrees.
  if (hasTgtLan && !inside(tgtLan, -1000, 1000)) hasTgtLan = false;
  if (hasTgtLan) tgtLan = std::fmod(std::fmod(tgtLan, 2 * PI) + 2 * PI, 2 * PI);
  // Only the unified guidance flies into a plane: asking for one chooses it.
  if (hasTargetPlane()) guidanceMode = 1;
  if (launchSite < 1 || launchSite > 3) launchSite = 0;
  if (vd.hasQmsStage && qmsType != 0 && qmsType != 1) qmsType = 0;
  if (vd.hasEscapeTower && lesOn != 0 && lesOn != 1) lesOn = 0;
  // The tower belongs to the crew: without one it would be phantom mass, and
  // its commands would act on meshes that are not there.
  if (!hasOrlena) lesOn = 0;

  // A requested launch date sets the countdown: negative before that date. A
  // date that is not a number, or so far off that the countdown would not be
  // one, requests nothing.
  if (scnLaunchMjd != 0) {
    const double countdown = (oapiGetSimMJD() - scnLaunchMjd) * 86400;
    if (std::isfinite(countdown))
      metInit = countdown;
    else
      scnLaunchMjd = 0;
  }

  if (vd.hasDispenser && (plNum < 1 || plNum > 3)) plNum = 0;

  met = metInit;
  stage2Ignited = false;
  resumedInFlight = false;
  mainFailAlarm = engineOut = false;
  centreEngineOff = false;
  inputStep = 0;
  for (bool& f : cdSignalFlags) f = false;
  holdElapsed = 0;
  termCountdown = 10;
  noteShown = true;
  noteDeleted = false;
  capMsgTimer = 5;
  mu = 3.986004418e14;
  earthRadius = 6371010;
  g0 = 9.80665;
  gtVaccActive = 0;
  holdAttTimer = 0;
  steerTimer = 0;
  aligned = false;
}

}  // namespace talvor
