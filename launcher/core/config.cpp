// The fully stacked vehicle: physical parameters, tanks, engines, attitude
// thrusters, effect-only thrusters, attachment points and engine lights.
#include "core/Launcher.h"

#include <cstdio>

namespace talvor {

namespace {
// The order maps bit g of each RcsThruster's groups mask to a group: bit 0 is pitch up and bit 5
// is bank right.
const THGROUP_TYPE kRcsGroups[6] = {THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWLEFT,
                                    THGROUP_ATT_YAWRIGHT, THGROUP_ATT_BANKLEFT, THGROUP_ATT_BANKRIGHT};

// Copies the constant name into a writable buffer for the host call; names longer than 127
// characters are cut by snprintf.
SURFHANDLE registerTexture(const char* name) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s", name);
  return oapiRegisterExhaustTexture(buf);
}
}  // namespace

// Creates sc.nRcs attitude thrusters on tank ph, adds each flame to the thruster it names, then
// rebuilds the six attitude groups from the group masks. out must hold nRcs handles, and each
// flame's thruster index must be below nRcs.
void Launcher::createRcs(const StageConfig& sc, PROPELLANT_HANDLE ph, THRUSTER_HANDLE* out) {
  for (int i = 0; i < sc.nRcs; ++i) {
    const RcsThruster& r = sc.rcs[i];
    out[i] = CreateThruster(r.pos.v(), r.dir.v(), r.thrust, ph, r.isp, 0, 101400);
  }
  for (int i = 0; i < sc.nRcsFlames; ++i) {
    const FlameSpec& f = sc.rcsFlames[i];
    AddExhaust(out[f.thruster], f.length, f.width, f.pos.v(), f.dir.v());
  }
  // A thruster joins group g when bit g of its mask is set; a mask of 0b000101 puts it in pitch up
  // and yaw left. A group's list holds at most 12 thrusters.
  for (int g = 0; g < 6; ++g) {
    THRUSTER_HANDLE list[12];
    int n = 0;
    for (int i = 0; i < sc.nRcs; ++i)
      if (sc.rcs[i].groups & (1u << g)) list[n++] = out[i];
    // A new configuration's groups replace whatever the previous one left.
    DelThrusterGroup(kRcsGroups[g], false);
    // A group with no thruster is left deleted rather than created empty.
    if (n > 0) CreateThrusterGroup(list, n, kRcsGroups[g]);
  }
}

// Builds the stacked vehicle's main propulsion, all drawing from the first-stage tank, so phStage1
// must exist before this runs.
void Launcher::createStackPropulsion() {
  const StageConfig& s = vd.stack;
  ModuleStreams& ms = streams();
  createRcs(s, phStage1, thRcs);

  // Every main engine pushes along +z with the stack's common thrust and Isp.
  for (int i = 0; i < s.nEngines; ++i)
    thStage1[i] = CreateThruster(s.enginePos[i].v(), _V(0, 0, 1), s.engineThrust, phStage1, s.engineIsp, 0, 101400);
  CreateThrusterGroup(thStage1, s.nEngines, THGROUP_MAIN);
  // One texture serves all main-engine flames; each flame attaches to the engine index it names.
  SURFHANDLE flameTex = registerTexture(s.flameTexture);
  for (int i = 0; i < s.nFlames; ++i) {
    const FlameSpec& f = s.flames[i];
    AddExhaust(thStage1[f.thruster], f.length, f.width, f.pos.v(), f.dir.v(), flameTex);
  }
  int nInitial = 0;
  for (int i = 0; i < vd.nStackPlumes; ++i) {
    const PlumeSpec& p = vd.stackPlumes[i];
    // Any spec other than A or B gets the core plume record of the shared module streams.
    PARTICLESTREAMSPEC* rec = p.spec == SPEC_PLUME_A ? &ms.rec.plumeA
                              : p.spec == SPEC_PLUME_B ? &ms.rec.plumeB
                                                       : &ms.rec.corePlume;
    PSTREAM_HANDLE ps = AddExhaustStream(thStage1[p.engine], p.pos.v(), rec);
    // Only the first four initial plumes are remembered; contrailRemove deletes these once the
    // contrails take over.
    if (p.initial && nInitial < 4) psStage1Initial[nInitial++] = ps;
  }
}

// Zero-thrust thrusters that only carry particle streams; setting their level switches the effect
// on or off without adding force.
void Launcher::createEffectThrusters() {
  ModuleStreams& ms = streams();
  const VECTOR3 up = _V(0, 0, 1);
  // A 1 kg tank for the bolt flash; clbkPostCreation refills it to 1.
  phBolts = CreatePropellantResource(1);
  thBolts = CreateThruster(_V(0, 0, 0), up, 0, phBolts, 10, 0, 101400);
  for (const V3& p : vd.boltStreams) AddExhaustStream(thBolts, p.v(), &ms.rec.bolts);
  // The second bolt thruster exists only when streams are configured for it, and it shares the
  // bolt tank.
  if (vd.nBolts2Streams > 0) {
    thBolts2 = CreateThruster(_V(0, 0, 0), up, 0, phBolts, 10, 0, 101400);
    for (int i = 0; i < vd.nBolts2Streams; ++i) AddExhaustStream(thBolts2, vd.bolts2Streams[i].v(), &ms.rec.bolts);
  }

  thVaporCone = CreateThruster(vd.vaporConePos.v(), up, 0, phStage1, 10, 0, 101400);
  AddExhaustStream(thVaporCone, &ms.rec.vaporCone);
  for (int i = 0; i < vd.nExtraVaporCones; ++i)
    AddExhaustStream(thVaporCone, vd.extraVaporCones[i].v(), &ms.rec.vaporCone);

  thVentUpper = CreateThruster(vd.ventUpperPos.v(), vd.ventDir.v(), 0, phStage1, 10, 0, 101400);
  thVentLower = CreateThruster(vd.ventLowerPos.v(), vd.ventDir.v(), 0, phStage1, 10, 0, 101400);
  AddExhaustStream(thVentUpper, &specVent);
  AddExhaustStream(thVentLower, &specVent);

  // Flame-trench clouds: the first pair for pads with a trench under the vehicle,
  // the second pair for the site whose trench opens to both sides.
  const VECTOR3 padPos[4] = {_V(0, 0, -45), _V(0, 0, -45), _V(80, 0, -45), _V(-80, 0, -45)};
  // The first two clouds blow up and down; the other two point back toward the axis from x = ±80.
  const VECTOR3 padDir[4] = {_V(0, 1, 0), _V(0, -1, 0), _V(-1, 0, 0), _V(1, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    thPadFlame[i] = CreateThruster(padPos[i], padDir[i], 0, phStage1, 10, 0, 101400);
    AddExhaustStream(thPadFlame[i], &specPadCloud);
    AddExhaustStream(thPadFlame[i], &specPadGlow);
    AddExhaustStream(thPadFlame[i], &ms.rec.padFlame);
  }

  thGroundCloud = CreateThruster(_V(0, 0, 18), up, 0, phStage1, 10, 0, 101400);
  AddExhaustStream(thGroundCloud, _V(0, 0, 18), &ms.rec.groundCloud);
}

// Sets the stacked vehicle's class caps. Stream records come first, then tanks, thrusters,
// attachments, validation and lights, because each step uses handles the earlier steps made.
void Launcher::clbkSetClassCaps(FILEHANDLE) {
  writeLog("CAPS STARTED");
  const StageConfig& s = vd.stack;
  SetSize(30);
  SetEmptyMass(massOf(s.emptyMass));
  SetPMI(s.pmi.v());
  SetCrossSections(s.cs.v());
  SetRotDrag(_V(0, 0, 0));
  SetTouchdownPoints(_V(0.5, 0, 0), _V(0, -0.5, 0), _V(0, 0.5, 0));
  SetSurfaceFrictionCoeff(0.07, 0.3);
  SetCW(0.09, 0.09, 2, 1.4);
  EnableTransponder(true);
  InitNavRadios(4);
  SetCameraOffset(_V(0, 0, 0));
  SetCOG_elev(vd.cogElevation);
  SetVisibilityLimit(0, 0.002);
  SetAlbedoRGB(_V(1, 1, 1));
  SetGravityGradientDamping(0);
  SetWingAspect(0);
  SetWingEffectiveness(0);
  SetMaxWheelbrakeForce(200000);
  SetBankMomentScale(0);
  SetPitchMomentScale(0);

  // The stream records of the module get their textures once, from the first launcher.
  registerTexture("Contrail2");
  SURFHANDLE texBolt = registerTexture("Talvor\\Explosivebolt");
  SURFHANDLE tex1 = registerTexture("Talvor\\Tcontrail1");
  SURFHANDLE tex2 = registerTexture("Talvor\\Tcontrail2");
  ModuleStreams& ms = streams();
  // ms.ready makes only the first launcher fill the module-wide records. The vent and pad records
  // below are this vessel's own copies and are set every time.
  if (!ms.ready) {
    ms.rec = vd.streams;
    ms.rec.bolts.tex = texBolt;
    ms.rec.plumeA.tex = tex1;
    ms.rec.padFlame.tex = tex1;
    ms.rec.plumeB.tex = tex2;
    ms.ready = true;
  }
  specVent = vd.streams.vent;
  specPadCloud = vd.streams.padCloud;
  specPadGlow = vd.streams.padGlow;

  // Creation order fixes the indices the scenario's propellant levels refer to.
  phStage1 = CreatePropellantResource(s.tank);
  phStage2 = CreatePropellantResource(vd.stage2.tank);
  // Without a third stage, phStage3 is not created here.
  if (vd.hasThirdStage) phStage3 = CreatePropellantResource(vd.stage3.tank);

  createStackPropulsion();
  createEffectThrusters();
  // createStackPropulsion and createEffectThrusters both use phStage1, so they run only after the
  // tanks exist.
  if (vd.firstStageRollControl) createRollJets();

  // The pad attachment is a child point facing −z; clbkPostStep deletes it at lift-off.
  attPad = CreateAttachment(true, vd.attPadPos.v(), _V(0, 0, -1), vd.attPadRot.v(), "pad", false);
  attPayload = CreateAttachment(false, vd.attPayloadPos.v(), _V(0, 0, 1), vd.attPayloadRot.v(), "orlena", false);
  if (vd.hasVelastraPayload)
    attVelastra = CreateAttachment(false, vd.attVelastraPos.v(), _V(0, 0, 1), _V(0, -1, 0), "velastra", false);

  validateState();

  const COLOUR4 diffuse = {0.9f, 0.8f, 1.0f, 0}, specular = {1, 1, 1, 0}, ambient = {0, 0, 0, 0};
  // Both lights start at intensity 1; frameLights later drives them from the thruster levels.
  light2 = AddPointLight(_V(0, 0, -5.019), 3, 0.001, 0, 0.002, diffuse, specular, ambient);
  light1 = AddPointLight(_V(0, 0, -19.5), 50, 0.001, 0, 0.002, diffuse, specular, ambient);
  light1->SetIntensity(1);
  light2->SetIntensity(1);

  // A burnt texture is optional; when it fails to load, texBurnt stays null and the failure is
  // logged.
  if (vd.burntTexture) {
    texBurnt = oapiLoadTexture(vd.burntTexture);
    if (!texBurnt) writeLog("no rep texture...");
  }
  writeLog("CAPS TERMINATED");
}

}  // namespace talvor
