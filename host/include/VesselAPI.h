// The vessel classes: VESSEL (host services) and VESSEL2/VESSEL3 (callbacks a
// module overrides). oapi::Sketchpad is only declared here; a unit that draws
// on it includes DrawAPI.h.
#pragma once

#include "OrbiterAPI.h"

namespace host {
// Only declared here: VESSEL keeps just a pointer to it, and a pointer to an incomplete type
// compiles, so a module builds without ever seeing the engine's definition.
class VesselImpl;
}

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
// Its own state is the three private fields; VESSEL2 and VESSEL3 are friends so that their
// constructor bodies can overwrite version_ after VESSEL's constructor has set it. Setters can be
// const because a const member function may still change what vimpl_ points to.
class OAPIFUNC VESSEL {
 public:
  // fmodel defaults to 1, the same default the VESSEL2 and VESSEL3 constructors pass on to here.
  VESSEL(OBJHANDLE hVessel, int fmodel = 1);
  // Not virtual: delete on a VESSEL* (the type ovcExit receives) runs only this destructor, so a
  // module casts back to its own class before deleting.
  ~VESSEL();

  // identity
  const OBJHANDLE GetHandle() const;
  char* GetName() const;
  char* GetClassName() const;
  int GetFlightModel() const;
  int Version() const;

  // physical parameters
  void SetSize(double size) const;
  double GetSize() const;
  void SetEmptyMass(double m) const;
  double GetEmptyMass() const;
  double GetMass() const;
  void SetPMI(const VECTOR3& pmi) const;
  // Vector queries here fill a reference argument rather than return a VECTOR3.
  void GetPMI(VECTOR3& pmi) const;
  void SetCrossSections(const VECTOR3& cs) const;
  void GetCrossSections(VECTOR3& cs) const;
  void SetRotDrag(const VECTOR3& rd) const;
  void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;  // deprecated
  // ntdvtx gives the number of TOUCHDOWNVTX entries tdvtx points to; each entry carries its own
  // stiffness, damping and friction, whereas the deprecated three-point form above takes positions
  // only.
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
  // Not const, unlike every other physical setter above, so it cannot be called through a const
  // VESSEL reference.
  void ShiftCG(const VECTOR3& shift);

  // propellant
  PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0, double efficiency = 1.0) const;
  // The handle is taken by reference, so the call is able to change the caller's variable; the
  // other propellant calls take it by value.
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
  // Like DelPropellantResource, takes the handle by reference.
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
  // The three DelThrusterGroup forms pick a group by handle, by THGROUP_TYPE, or by both; delth
  // defaults to false in each.
  bool DelThrusterGroup(THGROUP_HANDLE thg, bool delth = false) const;
  bool DelThrusterGroup(THGROUP_TYPE thgt, bool delth = false) const;
  bool DelThrusterGroup(THGROUP_HANDLE& thg, THGROUP_TYPE thgt, bool delth = false) const;  // deprecated: clears thg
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
  // The only AddExhaust form that is not const, and the only one that takes all its parameters
  // through one EXHAUSTSPEC.
  UINT AddExhaust(EXHAUSTSPEC* spec);
  bool DelExhaust(UINT idx) const;
  DWORD GetExhaustCount() const;
  PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, PARTICLESTREAMSPEC* pss = 0) const;
  PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3& pos, PARTICLESTREAMSPEC* pss = 0) const;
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
  bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const;
  bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0) const;

  // lights
  LightEmitter* AddPointLight(const VECTOR3& pos, double range, double att0, double att1, double att2,
                              COLOUR4 col_diff, COLOUR4 col_spec, COLOUR4 col_ambient) const;
  void ClearLightEmitters() const;  // every emitter of the vessel goes; pointers to them are dead
  DWORD LightEmitterCount() const;
  const LightEmitter* GetLightEmitter(DWORD i) const;

  // meshes (kept as records: name, offset, visibility)
  UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = 0) const;
  UINT AddMesh(const char* meshname, const VECTOR3* ofs = 0) const;
  bool DelMesh(UINT idx, bool retain_anim = false) const;
  void ClearMeshes(bool retain_anim) const;  // retain_anim false: the animations go too
  void ClearMeshes() const;                  // deprecated: ClearMeshes(true)
  UINT GetMeshCount() const;
  const MESHHANDLE GetMeshTemplate(UINT idx) const;
  void SetMeshVisibilityMode(UINT idx, WORD mode) const;
  WORD GetMeshVisibilityMode(UINT idx) const;
  bool GetMeshOffset(UINT idx, VECTOR3& ofs) const;
  bool ShiftMesh(UINT idx, const VECTOR3& ofs) const;
  void ShiftMeshes(const VECTOR3& ofs) const;
  // Returns DEVMESHHANDLE (an int*), not MESHHANDLE, so passing the result to oapiSetTexture
  // selects its device-mesh overload.
  DEVMESHHANDLE GetDevMesh(VISHANDLE vis, UINT idx) const;

  // animations (kept as observable state)
  UINT CreateAnimation(double initial_state) const;
  bool DelAnimation(UINT anim) const;
  ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1, MGROUP_TRANSFORM* trans,
                                                  ANIMATIONCOMPONENT_HANDLE parent = 0) const;
  bool SetAnimation(UINT anim, double state) const;
  double GetAnimation(UINT anim) const;

  // aerodynamics
  AIRFOILHANDLE CreateAirfoil3(AIRFOIL_ORIENTATION align, const VECTOR3& ref, AirfoilCoeffFuncEx cf, void* context,
                               double c, double S, double A) const;
  // anim defaults to (UINT)-1, which wraps to the largest UINT value.
  void CreateControlSurface(AIRCTRL_TYPE type, double area, double dCl, const VECTOR3& ref,
                                      int axis = AIRCTRL_AXIS_AUTO, UINT anim = (UINT)-1) const;
  void SetControlSurfaceLevel(AIRCTRL_TYPE type, double level) const;
  double GetControlSurfaceLevel(AIRCTRL_TYPE type) const;

  // state
  void GetStatusEx(void* status) const;  // a VESSELSTATUS2 with version set to 2
  // Also the stated default of VESSEL2::clbkSetStateEx, so an override that still wants the
  // default state handling calls this with the same status.
  void DefSetStateEx(const void* status) const;
  void GetGlobalPos(VECTOR3& pos) const;
  void GetGlobalVel(VECTOR3& vel) const;
  void GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const;
  void GetRelativeVel(OBJHANDLE hRef, VECTOR3& vel) const;
  const OBJHANDLE GetGravityRef() const;
  const OBJHANDLE GetSurfaceRef() const;
  void GetRotationMatrix(MATRIX3& R) const;
  void SetRotationMatrix(const MATRIX3& R) const;
  void GetAngularVel(VECTOR3& avel) const;
  void SetAngularVel(const VECTOR3& avel) const;
  void GetGlobalOrientation(VECTOR3& arot) const;
  void SetGlobalOrientation(const VECTOR3& arot) const;
  double GetAltitude() const;
  // Unlike the no-argument form this one is not const, so through a const VESSEL only the first
  // can be called; reslvl defaults to null.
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
  bool GetLiftVector(VECTOR3& L) const;  // these three: true when the force is not zero
  bool GetWeightVector(VECTOR3& G) const;
  bool GetTorqueVector(VECTOR3& M) const;
  OBJHANDLE GetElements(ELEMENTS& el, double& mjd_ref) const;
  // frame defaults to FRAME_ECL (0); FRAME_EQU (1) is the other frame OrbiterAPI.h defines. prm
  // defaults to null and mjd_ref to 0.
  bool GetElements(OBJHANDLE hRef, ELEMENTS& el, ORBITPARAM* prm = 0, double mjd_ref = 0,
                   int frame = FRAME_ECL) const;
  bool GroundContact() const;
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
  // The NAVMODE_* constants run from 1 (KILLROT) to 7 (HOLDALT). All four navmode calls, the
  // GetNavmodeState query included, are not const.
  bool DeactivateNavmode(int mode);
  bool ToggleNavmode(int mode);
  bool GetNavmodeState(int mode);

  // scenario support
  void SaveDefaultState(FILEHANDLE scn) const;  // deprecated: VESSEL2::clbkSaveState
  // Takes the same untyped status pointer that VESSEL2::clbkLoadStateEx receives and whose default
  // passes it with every line, so an override can hand on the lines it does not parse itself.
  void ParseScenarioLineEx(char* line, void* status) const;

 private:
  // Needed because the VESSEL2 and VESSEL3 constructors assign the private version_ in their
  // bodies.
  friend class VESSEL2;
  friend class VESSEL3;
  host::VesselImpl* vimpl_;  // the engine's record behind this vessel
  int fmodel_;
  int version_;  // interface version: 0 VESSEL, 1 VESSEL2, 2 VESSEL3
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The first class of the hierarchy with virtual members, so its objects carry a virtual table that
// plain VESSEL objects lack; the callbacks are virtual but not pure, so a module overrides only
// those it needs.
class OAPIFUNC VESSEL2 : public VESSEL {
 public:
  // Order of construction: VESSEL's constructor runs first, then this body sets version_ to 1; in
  // a VESSEL3 the VESSEL3 body then sets it to 2, so the value names the most derived of the three
  // classes.
  VESSEL2(OBJHANDLE hVessel, int fmodel = 1) : VESSEL(hVessel, fmodel) { version_ = 1; }
  virtual void clbkSetClassCaps(FILEHANDLE cfg);
  virtual void clbkSaveState(FILEHANDLE scn);            // default: SaveDefaultState
  virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);  // default: every line to ParseScenarioLineEx
  virtual void clbkSetStateEx(const void* status);       // default: DefSetStateEx
  virtual void clbkPostCreation();
  virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);
  virtual void clbkPreStep(double simt, double simdt, double mjd);
  virtual void clbkPostStep(double simt, double simdt, double mjd);
  virtual void clbkVisualCreated(VISHANDLE vis, int refcount);
  virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);
  // kstate is the buffer the KEYDOWN and KEYMOD_* macros read: a key is down when bit 0x80 of
  // kstate at its OAPI_KEY_* code is set, so KEYDOWN(kstate, OAPI_KEY_LSHIFT) tests entry 0x2A.
  virtual int clbkConsumeDirectKey(char* kstate);
  // kstate here is read with the same macros as in clbkConsumeDirectKey.
  virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);  // deprecated: the VESSEL3 form
};

// VESSEL3's HUD callback supersedes (and hides) VESSEL2's deprecated HDC form.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
// A call of clbkDrawHUD through a VESSEL3 (or derived) reference resolves to the Sketchpad form; a
// call through a VESSEL2 pointer still reaches the HDC form, which this class does not override.
class OAPIFUNC VESSEL3 : public VESSEL2 {
 public:
  // Sets version_ to 2 after VESSEL2's body has set it to 1.
  VESSEL3(OBJHANDLE hVessel, int fmodel = 1) : VESSEL2(hVessel, fmodel) { version_ = 2; }
  // Every parameter has a default, so clbkGeneric() can be called with no arguments.
  virtual int clbkGeneric(int msgid = 0, int prm = 0, void* context = 0);
  // Default: the host's own HUD elements (none are drawn headless); returns true.
  virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
