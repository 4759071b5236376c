// The vessel interface: VESSEL (host services), VESSEL2/VESSEL3 (callbacks a
// module overrides), light emitters and the HUD sketchpad.
#pragma once

#include "hostapi_types.h"

namespace host {
// Only declared here: VESSEL holds just a pointer to it (vimpl_), so the full type is not needed
// in this header.
class VesselImpl;
}

// Base of the light emitters a vessel hands out. It holds the two settings every emitter shares:
// an intensity and an on/off flag. The destructor is virtual, so a PointLight deleted through a
// LightEmitter pointer runs its own destructor too.
class OAPIFUNC LightEmitter {
 public:
  virtual ~LightEmitter() = default;
  // Clamps the intensity into [0, 1]: -0.5 is stored as 0, 1.7 as 1, and 0.3 unchanged. A NaN
  // fails both tests and is stored as given.
  void SetIntensity(double in) { intens = in < 0 ? 0 : (in > 1 ? 1 : in); }
  double GetIntensity() const { return intens; }
  void Activate(bool act) { active = act; }
  bool IsActive() const { return active; }

 protected:
  // A new emitter starts at full intensity and switched on. The PointLight constructor does not
  // touch these two fields.
  double intens = 1.0;
  bool active = true;
};

class PointLight : public LightEmitter {
 public:
  // Stores every argument as given, with no range or sign check. Intensity and the active flag
  // keep the base defaults of 1.0 and true.
  PointLight(const VECTOR3& p, double r, double a0, double a1, double a2, COLOUR4 d, COLOUR4 s, COLOUR4 a)
      : pos(p), range(r), att0(a0), att1(a1), att2(a2), diffuse(d), specular(s), ambient(a) {}
  // Public fields, so the light can be moved or recoloured after creation without going through a
  // setter.
  VECTOR3 pos;
  double range, att0, att1, att2;
  COLOUR4 diffuse, specular, ambient;
};

namespace oapi {
// Drawing surface handed to clbkDrawHUD. The headless host records every text call.
class OAPIFUNC Sketchpad {
 public:
  // Virtual, so the host's drawing surface is destroyed whole when it is deleted through this
  // base.
  virtual ~Sketchpad() = default;
  // Pure virtual: the host supplies the surface, and a module only calls it from inside
  // clbkDrawHUD. Each call becomes one HudText (position plus string) in Simulation::drawHud.
  virtual bool Text(int x, int y, const char* str, int len) = 0;
};
}  // namespace oapi

// Key codes (keyboard scan codes) and key-state helpers
#define OAPI_KEY_ESCAPE 0x01
// The digit keys run 1 to 9 and then 0 on consecutive codes. OAPI_KEY_0 is therefore 0x0B and
// comes after OAPI_KEY_9, not before OAPI_KEY_1.
#define OAPI_KEY_1 0x02
#define OAPI_KEY_2 0x03
#define OAPI_KEY_3 0x04
#define OAPI_KEY_4 0x05
#define OAPI_KEY_5 0x06
#define OAPI_KEY_6 0x07
#define OAPI_KEY_7 0x08
#define OAPI_KEY_8 0x09
#define OAPI_KEY_9 0x0A
#define OAPI_KEY_0 0x0B
#define OAPI_KEY_MINUS 0x0C
#define OAPI_KEY_EQUALS 0x0D
#define OAPI_KEY_BACK 0x0E
#define OAPI_KEY_TAB 0x0F
#define OAPI_KEY_Q 0x10
#define OAPI_KEY_W 0x11
#define OAPI_KEY_E 0x12
#define OAPI_KEY_R 0x13
#define OAPI_KEY_T 0x14
#define OAPI_KEY_Y 0x15
#define OAPI_KEY_U 0x16
#define OAPI_KEY_I 0x17
#define OAPI_KEY_O 0x18
#define OAPI_KEY_P 0x19
#define OAPI_KEY_LBRACKET 0x1A
#define OAPI_KEY_RBRACKET 0x1B
#define OAPI_KEY_RETURN 0x1C
#define OAPI_KEY_LCONTROL 0x1D
#define OAPI_KEY_A 0x1E
#define OAPI_KEY_S 0x1F
#define OAPI_KEY_D 0x20
#define OAPI_KEY_F 0x21
#define OAPI_KEY_G 0x22
#define OAPI_KEY_H 0x23
#define OAPI_KEY_J 0x24
#define OAPI_KEY_K 0x25
#define OAPI_KEY_L 0x26
#define OAPI_KEY_SEMICOLON 0x27
#define OAPI_KEY_APOSTROPHE 0x28
#define OAPI_KEY_GRAVE 0x29
#define OAPI_KEY_LSHIFT 0x2A
#define OAPI_KEY_BACKSLASH 0x2B
#define OAPI_KEY_Z 0x2C
#define OAPI_KEY_X 0x2D
#define OAPI_KEY_C 0x2E
#define OAPI_KEY_V 0x2F
#define OAPI_KEY_B 0x30
#define OAPI_KEY_N 0x31
#define OAPI_KEY_M 0x32
#define OAPI_KEY_COMMA 0x33
#define OAPI_KEY_PERIOD 0x34
#define OAPI_KEY_SLASH 0x35
#define OAPI_KEY_RSHIFT 0x36
#define OAPI_KEY_MULTIPLY 0x37
#define OAPI_KEY_LALT 0x38
#define OAPI_KEY_SPACE 0x39
#define OAPI_KEY_CAPITAL 0x3A
#define OAPI_KEY_F1 0x3B
#define OAPI_KEY_F2 0x3C
#define OAPI_KEY_F3 0x3D
#define OAPI_KEY_F4 0x3E
#define OAPI_KEY_F5 0x3F
#define OAPI_KEY_F6 0x40
#define OAPI_KEY_F7 0x41
#define OAPI_KEY_F8 0x42
#define OAPI_KEY_F9 0x43
#define OAPI_KEY_F10 0x44
#define OAPI_KEY_NUMLOCK 0x45
#define OAPI_KEY_SCROLL 0x46
#define OAPI_KEY_NUMPAD7 0x47
#define OAPI_KEY_NUMPAD8 0x48
#define OAPI_KEY_NUMPAD9 0x49
#define OAPI_KEY_SUBTRACT 0x4A
#define OAPI_KEY_NUMPAD4 0x4B
#define OAPI_KEY_NUMPAD5 0x4C
#define OAPI_KEY_NUMPAD6 0x4D
#define OAPI_KEY_ADD 0x4E
#define OAPI_KEY_NUMPAD1 0x4F
#define OAPI_KEY_NUMPAD2 0x50
#define OAPI_KEY_NUMPAD3 0x51
#define OAPI_KEY_NUMPAD0 0x52
#define OAPI_KEY_DECIMAL 0x53
// F11 and F12 do not follow F10: the codes in between are not named here.
#define OAPI_KEY_F11 0x57
#define OAPI_KEY_F12 0x58
#define OAPI_KEY_NUMPADENTER 0x9C
#define OAPI_KEY_RCONTROL 0x9D
#define OAPI_KEY_DIVIDE 0xB5
#define OAPI_KEY_RALT 0xB8
#define OAPI_KEY_HOME 0xC7
#define OAPI_KEY_UP 0xC8
#define OAPI_KEY_PRIOR 0xC9
#define OAPI_KEY_LEFT 0xCB
#define OAPI_KEY_RIGHT 0xCD
#define OAPI_KEY_END 0xCF
#define OAPI_KEY_DOWN 0xD0
#define OAPI_KEY_NEXT 0xD1
#define OAPI_KEY_INSERT 0xD2
#define OAPI_KEY_DELETE 0xD3

// Key down means bit 0x80 of buf[key] is set. For example, buf[OAPI_KEY_A] == 0x80 is down and
// 0x7F is up. The buffer must hold at least key+1 entries, which is 212 for OAPI_KEY_DELETE. With
// a signed char buffer, -128 still has the bit set after promotion.
#define KEYDOWN(buf, key) (((buf)[key] & 0x80) != 0)
#define KEYMOD_LSHIFT(buf) KEYDOWN(buf, OAPI_KEY_LSHIFT)
#define KEYMOD_RSHIFT(buf) KEYDOWN(buf, OAPI_KEY_RSHIFT)
// True when either side's key is down. The CONTROL and ALT forms below follow the same pattern.
#define KEYMOD_SHIFT(buf) (KEYMOD_LSHIFT(buf) || KEYMOD_RSHIFT(buf))
#define KEYMOD_LCONTROL(buf) KEYDOWN(buf, OAPI_KEY_LCONTROL)
#define KEYMOD_RCONTROL(buf) KEYDOWN(buf, OAPI_KEY_RCONTROL)
#define KEYMOD_CONTROL(buf) (KEYMOD_LCONTROL(buf) || KEYMOD_RCONTROL(buf))
#define KEYMOD_LALT(buf) KEYDOWN(buf, OAPI_KEY_LALT)
#define KEYMOD_RALT(buf) KEYDOWN(buf, OAPI_KEY_RALT)
#define KEYMOD_ALT(buf) (KEYMOD_LALT(buf) || KEYMOD_RALT(buf))

// ---------------------------------------------------------------------------
// VESSEL: the services the host offers every vessel. Methods are implemented by
// the host library; a module only calls them. VESSEL has no virtual members, as
// in the simulator: the callbacks start with VESSEL2, and a module deletes its
// vessel through its own class. A few queries return const handles and some
// deprecated forms are still declared, exactly as the simulator declares them.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#endif
// All per-vessel state is reached through vimpl_; the object itself holds only vimpl_, fmodel_ and
// version_. That is why most setters can be declared const.
class OAPIFUNC VESSEL {
 public:
  // fmodel defaults to 1. version_ is set to its final value only by the derived constructors,
  // after this one returns.
  VESSEL(OBJHANDLE hVessel, int fmodel = 1);
  // Not virtual: deleting a VESSEL2 or VESSEL3 through a VESSEL pointer would skip the derived
  // destructor.
  ~VESSEL();

  // identity
  const OBJHANDLE GetHandle() const;
  char* GetName() const;
  char* GetClassName() const;
  int GetFlightModel() const;
  // host::asVessel2 and asVessel3 static_cast on this number alone, so it must match the object's
  // real class.
  int Version() const;

  // physical parameters
  void SetSize(double size) const;
  double GetSize() const;
  void SetEmptyMass(double m) const;
  double GetEmptyMass() const;
  double GetMass() const;
  void SetPMI(const VECTOR3& pmi) const;
  void GetPMI(VECTOR3& pmi) const;
  void SetCrossSections(const VECTOR3& cs) const;
  void GetCrossSections(VECTOR3& cs) const;
  void SetRotDrag(const VECTOR3& rd) const;
  // Three-point form. The array overload below takes ntdvtx entries from tdvtx instead.
  void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;  // deprecated
  void SetTouchdownPoints(const TOUCHDOWNVTX* tdvtx, DWORD ntdvtx) const;
  void SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const;
  void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const;
  void EnableTransponder(bool enable) const;
  void InitNavRadios(DWORD nnav) const;
  void SetCameraOffset(const VECTOR3& co) const;
  void SetCOG_elev(double h) const;
  void SetVisibilityLimit(double vislimit, double spotlimit = -1) const;
  void SetAlbedoRGB(const VECTOR3& albedo) const;
  bool SetGravityGradientDamping(double damp) const;
  void SetWingAspect(double aspect) const;
  void SetWingEffectiveness(double eff) const;
  void SetMaxWheelbrakeForce(double f) const;
  void SetBankMomentScale(double scale) const;
  void SetPitchMomentScale(double scale) const;
  void SetEnableFocus(bool enable) const;
  // The one setter in this group that is not const.
  void ShiftCG(const VECTOR3& shift);

  // propellant
  PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0, double efficiency = 1.0) const;
  // Takes the handle by reference, so the callee can change the caller's variable.
  void DelPropellantResource(PROPELLANT_HANDLE& ph) const;
  void ClearPropellantResources() const;
  PROPELLANT_HANDLE GetPropellantHandleByIndex(DWORD idx) const;
  DWORD GetPropellantCount() const;
  void SetDefaultPropellantResource(PROPELLANT_HANDLE ph) const;
  void SetPropellantMass(PROPELLANT_HANDLE ph, double mass) const;
  double GetPropellantMass(PROPELLANT_HANDLE ph) const;
  void SetPropellantMaxMass(PROPELLANT_HANDLE ph, double maxmass) const;
  double GetPropellantMaxMass(PROPELLANT_HANDLE ph) const;
  double GetPropellantEfficiency(PROPELLANT_HANDLE ph) const;
  double GetPropellantFlowrate(PROPELLANT_HANDLE ph) const;
  double GetFuelMass() const;
  double GetMaxFuelMass() const;
  double GetTotalPropellantMass() const;

  // thrusters
  THRUSTER_HANDLE CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp = 0,
                                 double isp0 = 0.0, double isp_ref = 0.0, double p_ref = 101.4e3) const;
  // Takes the handle by reference, as DelPropellantResource does.
  bool DelThruster(THRUSTER_HANDLE& th) const;
  void ClearThrusterDefinitions() const;
  DWORD GetThrusterCount() const;
  THRUSTER_HANDLE GetThrusterHandleByIndex(DWORD idx) const;
  void SetThrusterLevel(THRUSTER_HANDLE th, double level) const;
  double GetThrusterLevel(THRUSTER_HANDLE th) const;
  void IncThrusterLevel(THRUSTER_HANDLE th, double dlevel) const;
  void SetThrusterLevel_SingleStep(THRUSTER_HANDLE th, double level) const;
  void IncThrusterLevel_SingleStep(THRUSTER_HANDLE th, double dlevel) const;
  double GetThrusterMax0(THRUSTER_HANDLE th) const;
  void SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) const;
  double GetThrusterIsp(THRUSTER_HANDLE th) const;   // at the current ambient pressure
  double GetThrusterIsp(THRUSTER_HANDLE th, double p_ref) const;  // at ambient pressure p_ref [Pa]
  double GetThrusterIsp0(THRUSTER_HANDLE th) const;  // in vacuum
  void SetThrusterIsp(THRUSTER_HANDLE th, double isp) const;
  void GetThrusterRef(THRUSTER_HANDLE th, VECTOR3& pos) const;
  void SetThrusterRef(THRUSTER_HANDLE th, const VECTOR3& pos) const;
  void GetThrusterDir(THRUSTER_HANDLE th, VECTOR3& dir) const;
  void SetThrusterDir(THRUSTER_HANDLE th, const VECTOR3& dir) const;
  PROPELLANT_HANDLE GetThrusterResource(THRUSTER_HANDLE th) const;
  void SetThrusterResource(THRUSTER_HANDLE th, PROPELLANT_HANDLE ph) const;

  // thruster groups
  THGROUP_HANDLE CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const;
  // delth defaults to false. Both overloads take it.
  bool DelThrusterGroup(THGROUP_TYPE thgt, bool delth = false) const;
  bool DelThrusterGroup(THGROUP_HANDLE& thg, bool delth = false) const;
  THGROUP_HANDLE GetThrusterGroupHandle(THGROUP_TYPE thgt) const;
  DWORD GetGroupThrusterCount(THGROUP_TYPE thgt) const;
  THRUSTER_HANDLE GetGroupThruster(THGROUP_TYPE thgt, DWORD idx) const;
  void SetThrusterGroupLevel(THGROUP_TYPE thgt, double level) const;
  void SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) const;
  double GetThrusterGroupLevel(THGROUP_TYPE thgt) const;
  double GetThrusterGroupLevel(THGROUP_HANDLE thg) const;
  void IncThrusterGroupLevel(THGROUP_TYPE thgt, double dlevel) const;
  void IncThrusterGroupLevel_SingleStep(THGROUP_TYPE thgt, double dlevel) const;
  void IncThrusterGroupLevel_SingleStep(THGROUP_HANDLE thg, double dlevel) const;

  // exhaust flames and particle streams (kept as records)
  UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex = 0) const;
  UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, double lofs, SURFHANDLE tex = 0) const;
  UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                  SURFHANDLE tex = 0) const;
  // The only non-const overload. The UINT these return is the index that DelExhaust takes.
  UINT AddExhaust(EXHAUSTSPEC* spec);
  bool DelExhaust(UINT idx) const;
  DWORD GetExhaustCount() const;
  PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, PARTICLESTREAMSPEC* pss = 0) const;
  PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3& pos, PARTICLESTREAMSPEC* pss = 0) const;
  // Has no thruster: LookStream records such a stream with thruster -1, and its level is read
  // through lvl instead.
  PSTREAM_HANDLE AddParticleStream(PARTICLESTREAMSPEC* pss, const VECTOR3& pos, const VECTOR3& dir,
                                   double* lvl) const;
  bool DelExhaustStream(PSTREAM_HANDLE ch) const;

  // attachments
  ATTACHMENTHANDLE CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot,
                                    const char* id, bool loose = false) const;
  bool DelAttachment(ATTACHMENTHANDLE attachment) const;
  void ClearAttachments() const;
  void SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos, const VECTOR3& dir,
                           const VECTOR3& rot) const;
  void GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const;
  const char* GetAttachmentId(ATTACHMENTHANDLE attachment) const;
  OBJHANDLE GetAttachmentStatus(ATTACHMENTHANDLE attachment) const;
  DWORD AttachmentCount(bool toparent) const;
  DWORD GetAttachmentIndex(ATTACHMENTHANDLE attachment) const;
  ATTACHMENTHANDLE GetAttachmentHandle(bool toparent, DWORD i) const;
  // A successful attach is reported to WorldChange listeners as Attached, and a detach as
  // Released.
  bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const;
  bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0) const;

  // lights
  LightEmitter* AddPointLight(const VECTOR3& pos, double range, double att0, double att1, double att2,
                              COLOUR4 col_diff, COLOUR4 col_spec, COLOUR4 col_ambient) const;
  void ClearLightEmitters() const;  // every emitter of the vessel goes; pointers to them are dead
  DWORD LightEmitterCount() const;
  LightEmitter* GetLightEmitter(DWORD i) const;

  // meshes (kept as records: name, offset, visibility)
  UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = 0) const;
  UINT AddMesh(const char* meshname, const VECTOR3* ofs = 0) const;
  bool DelMesh(UINT idx, bool retain_anim = false) const;
  void ClearMeshes(bool retain_anim = false) const;
  UINT GetMeshCount() const;
  MESHHANDLE GetMeshTemplate(UINT idx) const;
  void SetMeshVisibilityMode(UINT idx, WORD mode) const;
  WORD GetMeshVisibilityMode(UINT idx) const;
  bool GetMeshOffset(UINT idx, VECTOR3& ofs) const;
  bool ShiftMesh(UINT idx, const VECTOR3& ofs) const;
  void ShiftMeshes(const VECTOR3& ofs) const;
  DEVMESHHANDLE GetDevMesh(VISHANDLE vis, UINT idx) const;

  // animations (kept as observable state)
  UINT CreateAnimation(double initial_state) const;
  bool DelAnimation(UINT anim) const;
  ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1, MGROUP_TRANSFORM* trans,
                                                  ANIMATIONCOMPONENT_HANDLE parent = 0) const;
  bool SetAnimation(UINT anim, double state) const;
  double GetAnimation(UINT anim) const;
  UINT GetAnimationCount() const;

  // aerodynamics
  AIRFOILHANDLE CreateAirfoil3(AIRFOIL_ORIENTATION align, const VECTOR3& ref, AirfoilCoeffFuncEx cf, void* context,
                               double c, double S, double A) const;
  // axis defaults to AIRCTRL_AXIS_AUTO, and anim to (UINT)-1, the largest UINT.
  void CreateControlSurface(AIRCTRL_TYPE type, double area, double dCl, const VECTOR3& ref,
                                      int axis = AIRCTRL_AXIS_AUTO, UINT anim = (UINT)-1) const;
  void SetControlSurfaceLevel(AIRCTRL_TYPE type, double level) const;
  double GetControlSurfaceLevel(AIRCTRL_TYPE type) const;

  // state
  void GetStatusEx(void* status) const;  // a VESSELSTATUS2 with version set to 2
  // Takes a status block of the form that GetStatusEx fills.
  void DefSetStateEx(const void* status) const;
  void GetGlobalPos(VECTOR3& pos) const;
  void GetGlobalVel(VECTOR3& vel) const;
  void GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const;
  void GetRelativeVel(OBJHANDLE hRef, VECTOR3& vel) const;
  // const on a returned handle value has no effect. The -Wignored-qualifiers push around this
  // class silences GCC's warning about it.
  const OBJHANDLE GetGravityRef() const;
  const OBJHANDLE GetSurfaceRef() const;
  void GetRotationMatrix(MATRIX3& R) const;
  void SetRotationMatrix(const MATRIX3& R) const;
  void GetAngularVel(VECTOR3& avel) const;
  void SetAngularVel(const VECTOR3& avel) const;
  void GetGlobalOrientation(VECTOR3& arot) const;
  void SetGlobalOrientation(const VECTOR3& arot) const;
  double GetAltitude() const;
  // Unlike the plain form, this overload is not const. reslvl is optional and defaults to null.
  double GetAltitude(AltitudeMode mode, int* reslvl = 0);
  double GetPitch() const;
  double GetBank() const;
  double GetYaw() const;
  OBJHANDLE GetEquPos(double& longitude, double& latitude, double& radius) const;
  double GetAOA() const;
  double GetSlipAngle() const;
  double GetMachNumber() const;
  double GetAirspeed() const;
  double GetGroundspeed() const;
  double GetDynPressure() const;
  double GetAtmPressure() const;
  double GetAtmDensity() const;
  double GetAtmTemperature() const;
  bool GetShipAirspeedVector(VECTOR3& v) const;
  bool GetHorizonAirspeedVector(VECTOR3& v) const;  // deprecated: GetAirspeedVector
  bool GetAirspeedVector(REFFRAME frame, VECTOR3& v) const;
  bool GetForceVector(VECTOR3& F) const;
  bool GetThrustVector(VECTOR3& T) const;
  bool GetDragVector(VECTOR3& D) const;
  void GetLiftVector(VECTOR3& L) const;
  void GetWeightVector(VECTOR3& G) const;
  void GetTorqueVector(VECTOR3& M) const;
  OBJHANDLE GetElements(ELEMENTS& el, double& mjd_ref) const;
  bool GetElements(OBJHANDLE hRef, ELEMENTS& el, ORBITPARAM* prm = 0, double mjd_ref = 0,
                   int frame = FRAME_ECL) const;
  bool GroundContact() const;
  // Test the bit with GetFlightStatus() & 1.
  DWORD GetFlightStatus() const;  // bit 0: landed

  // frame conversions
  void Local2Global(const VECTOR3& local, VECTOR3& global) const;
  void Global2Local(const VECTOR3& global, VECTOR3& local) const;
  void Local2Rel(const VECTOR3& local, VECTOR3& rel) const;
  void GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const;
  void HorizonRot(const VECTOR3& rloc, VECTOR3& rhorizon) const;
  void HorizonInvRot(const VECTOR3& rhorizon, VECTOR3& rloc) const;

  // navigation modes
  bool ActivateNavmode(int mode);
  bool DeactivateNavmode(int mode);
  bool ToggleNavmode(int mode);
  bool GetNavmodeState(int mode);

  // scenario support
  void SaveDefaultState(FILEHANDLE scn) const;  // deprecated: VESSEL2::clbkSaveState
  // host::parseStandardLine handles the standard keys and returns false for any other line.
  void ParseScenarioLineEx(char* line, void* status) const;

 private:
  // Needed so the VESSEL2 and VESSEL3 constructors can assign the private version_.
  friend class VESSEL2;
  friend class VESSEL3;
  host::VesselImpl* vimpl_;  // the engine's record behind this vessel
  // Holds the fmodel given to the constructor, which defaults to 1.
  int fmodel_;
  // A VESSEL3 passes through two steps: VESSEL2's constructor writes 1, then VESSEL3's writes 2.
  int version_;  // interface version: 0 VESSEL, 1 VESSEL2, 2 VESSEL3
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Adds the virtual callbacks the host calls on a vessel. The host reaches them only through
// asVessel2, which checks Version() >= 1.
class OAPIFUNC VESSEL2 : public VESSEL {
 public:
  // Runs after VESSEL's constructor, so the 1 written here is version_'s value for a plain
  // VESSEL2.
  VESSEL2(OBJHANDLE hVessel, int fmodel = 1) : VESSEL(hVessel, fmodel) { version_ = 1; }
  virtual void clbkSetClassCaps(FILEHANDLE cfg);
  virtual void clbkSaveState(FILEHANDLE scn);            // default: SaveDefaultState
  virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);  // default: every line to ParseScenarioLineEx
  virtual void clbkSetStateEx(const void* status);       // default: DefSetStateEx
  virtual void clbkPostCreation();
  virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);
  // simt and simdt are the simulation time and step length. mjd is the date value that
  // Simulation::mjd reports.
  virtual void clbkPreStep(double simt, double simdt, double mjd);
  virtual void clbkPostStep(double simt, double simdt, double mjd);
  virtual void clbkVisualCreated(VISHANDLE vis, int refcount);
  virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);
  // kstate is a key-state buffer to test with KEYDOWN and the KEYMOD_ macros.
  virtual int clbkConsumeDirectKey(char* kstate);
  // Called for the keys Simulation::pressKeys delivers to the focus vessel. kstate holds the held
  // keys.
  virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);  // deprecated: the VESSEL3 form
};

// VESSEL3's HUD callback supersedes (and hides) VESSEL2's deprecated HDC form.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
// Adds clbkGeneric and the Sketchpad form of clbkDrawHUD. A VESSEL * is treated as a VESSEL3 only
// when asVessel3 sees Version() >= 2.
class OAPIFUNC VESSEL3 : public VESSEL2 {
 public:
  // Overwrites the 1 that VESSEL2's constructor stored. For example, VESSEL3(h) leaves version_ ==
  // 2.
  VESSEL3(OBJHANDLE hVessel, int fmodel = 1) : VESSEL2(hVessel, fmodel) { version_ = 2; }
  // Every parameter defaults to zero, so a bare clbkGeneric() call is valid.
  virtual int clbkGeneric(int msgid = 0, int prm = 0, void* context = 0);
  // Default: the host's own HUD elements (none are drawn headless); returns true.
  virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
