// The engine's records: what the host keeps for every vessel (parts, state,
// last step's forces) and the world they live in. Engine sources include this,
// and of the services only the one that reads and writes a vessel's standard
// scenario lines; the rest of the host talks to the engine through world.h.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pool.h"
#include "world.h"

namespace host {

// ---------------------------------------------------------------------------
// Planet: one spherical, rotating Earth with point-mass gravity.
namespace planet {
constexpr double kRadius = 6371010.0;                // mean radius [m]
constexpr double kMu = 3.986004418e14;               // GM [m3/s2]
constexpr double kOmega = 7.292114942213369e-05;     // sidereal rotation about +y [rad/s]
constexpr double kG = 6.67430e-11;                   // for oapiGetMass
constexpr double kEpochMjd = 51544.5;                // planet angle 0 at this date

// Rotation of the planet frame into the global frame at angle th (about +y;
// a point on +x moves toward +z, i.e. eastward).
inline MATRIX3 rot(double th) {
  double c = std::cos(th), s = std::sin(th);
  return _M(c, 0, -s, 0, 1, 0, s, 0, c);
}
// Velocity of the co-rotating air/surface at global point r: r x Omega.
inline VECTOR3 surfaceVel(const VECTOR3& r) { return crossp(r, _V(0, kOmega, 0)); }
inline VECTOR3 gravity(const VECTOR3& r) {
  double d2 = dotp(r, r), d = std::sqrt(d2);
  return r * (-kMu / (d2 * d));
}
}  // namespace planet

// The celestial body record behind oapiGetGbodyByName("Earth").
struct Body {
  std::string name = "Earth";
};
extern Body g_earth;
inline Body* earth() { return &g_earth; }

// Bit-for-bit equality of numbers (a signed zero or a NaN counts as itself), for
// telling whether a result worked out earlier still holds.
template <size_t N>
inline bool sameBits(const double (&a)[N], const double (&b)[N]) {
  return std::memcmp(a, b, sizeof a) == 0;
}
inline bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

class VesselImpl;

// Where a vessel is over the turning planet, worked out for one position and
// planet angle and kept while both stay: the modules ask for it many times a step.
struct Geo {
  bool set = false, haveBasis = false;
  VECTOR3 pos{};
  double angle = 0;
  MATRIX3 P{};               // planet frame -> global at that angle
  double lng = 0, lat = 0, radius = 0;
  VECTOR3 east{}, up{}, north{};  // local horizon axes, global coordinates (when haveBasis)
};

struct Propellant {
  HOST_POOLED(Propellant)
  double maxmass = 0, mass = 0, eff = 1;
  double flow = 0;  // last step's mass flow [kg/s]
  double frac = 1;  // share of the last step the tank could feed
  int number = 0;   // made as the vessel's number-th resource (its stage, for a dispersion)
  // A dispersed flight's factors for what this resource feeds (Dispersion).
  double thrustScale = 1, ispScale = 1, loadScale = 1;
};

struct Thruster {
  HOST_POOLED(Thruster)
  VECTOR3 pos, dir;
  double max0 = 0, isp0 = 0, ispRef = 0, pRef = 101.4e3;
  Propellant* tank = nullptr;
  double level = 0, single = 0;  // permanent and single-step parts
  double eff = 0;                // effective level used in the last step
  // Vacuum thrust at full level as flown: a dispersed stage's engines give more or less than asked.
  double maxFlown() const { return tank ? max0 * tank->thrustScale : max0; }
  double ispAt(double p) const {
    if (ispRef <= 0 || pRef <= 0) return isp0;
    double isp = isp0 - (isp0 - ispRef) * p / pRef;
    return isp > 0 ? isp : 0;
  }
  double current() const {
    double l = level + single;
    return l < 0 ? 0 : (l > 1 ? 1 : l);
  }
};

struct ThGroup {
  THGROUP_TYPE type = THGROUP_USER;
  std::vector<Thruster*> th;
};

struct Exhaust {
  UINT id;
  Thruster* th;
  double lscale, wscale;
  VECTOR3 pos, dir;
  bool explicitPos;
  SURFHANDLE tex;
};

struct PStream {
  Thruster* th = nullptr;
  PARTICLESTREAMSPEC spec{};
  VECTOR3 pos{}, dir{};
  bool explicitPos = false;
  double* lvl = nullptr;
};

struct Attachment {
  VesselImpl* owner = nullptr;
  bool toparent = false;
  VECTOR3 pos{}, dir{}, rot{};
  std::string id;
  bool loose = false;
  Attachment* peer = nullptr;  // the point on the other vessel while joined
};

struct MeshTemplate {
  std::string name;
};
struct Texture {
  std::string name;
};

struct MeshRec {
  bool used = false;
  std::string name;
  MeshTemplate* tmpl = nullptr;
  VECTOR3 ofs{};
  WORD vis = MESHVIS_EXTERNAL;
};

struct AnimComp {
  double s0, s1;
  MGROUP_TRANSFORM* trans;
  AnimComp* parent;
};
struct Animation {
  bool used = true;
  double initial = 0, state = 0;
  std::vector<std::unique_ptr<AnimComp>> comps;
};

struct Airfoil {
  AIRFOIL_ORIENTATION align;
  VECTOR3 ref;
  AirfoilCoeffFuncEx cf;
  void* ctx;
  double c, S, A;
};
struct CtrlSurf {
  AIRCTRL_TYPE type;
  double area, dCl;
  VECTOR3 ref;
  int axis;
  UINT anim;
};

// Device mesh of a visual: a record of the textures set on it.
struct DevMesh {
  VesselImpl* owner;
  UINT idx;
  std::map<int, SURFHANDLE> tex;
};
struct Visual {
  VesselImpl* owner;
  std::vector<std::unique_ptr<DevMesh>> meshes;
};

// Settings the headless host only keeps so they can be read back.
struct RecordedCaps {
  bool transponder = false;
  DWORD navRadios = 0;
  VECTOR3 cameraOffset{};
  double visLimit = 0, spotLimit = -1;
  VECTOR3 albedo{1, 1, 1};
  double ggDamping = 0, wingAspect = 0, wingEff = 0, wheelbrake = 0, bankScale = 0, pitchScale = 0;
  double muLng = 0.1, muLat = 0.1;
};

// What the scenario parser keeps between the lines of one vessel block.
struct ParseScratch {
  bool havePos = false;
  double lng = 0, lat = 0, alt = 0;
  // THSTEP: the single-step levels the next step was to fly with, by thruster
  // index; set once the vessel has built its thrusters (after its post-creation).
  std::vector<std::pair<size_t, double>> singleStep;
};

class VesselImpl {
 public:
  HOST_POOLED(VesselImpl)

  // What the physics step reads and writes for every vessel comes first, side
  // by side, so that a step over many vessels touches a few cache lines of
  // each; what the modules set and read now and then follows.

  // state: global (planet-centred, inertial) position and velocity, rotation
  // vessel->global, angular velocity in the vessel frame.
  VECTOR3 pos{planet::kRadius, 0, 0}, vel{}, omega{};
  MATRIX3 R = identity();
  bool landed = false;
  bool airFor = false;    // the air below was worked out (for airPos, airVel, airR)
  bool ownsIface = false;  // data-only class: the host made the VESSEL3
  bool pendingDelete = false;
  unsigned navmodes = 0;  // bit per NAVMODE_*
  VESSEL2* callbacks = nullptr;  // iface as a VESSEL2, found once when it is made; null for a plain VESSEL

  // physical make-up
  double size = 1, emptyMass = 1000;
  double dryScale = 1, dragScale = 1;  // a dispersed flight's factors on the empty mass and the drag
  int propsMade = 0;                   // propellant resources made so far (numbers them)
  bool dispersed = false;              // the resources it makes get the dispersion's stage factors
  VECTOR3 pmi{1, 1, 1}, cs{1, 1, 1}, rotDrag{0, 0, 0};
  double cwZpos = 0.2, cwZneg = 0.5, cwX = 1.5, cwY = 1.5;
  VECTOR3 tdp[3] = {{0, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
  double cogElev = 0;

  // last step's forces and atmosphere (vessel frame)
  VECTOR3 thrustF{}, dragF{}, liftF{}, torque{}, totalF{};
  double rho = 0, press = 0, temp = 0, sound = 1, mach = 0, dynp = 0;
  VECTOR3 airV{};  // airspeed in the vessel frame
  // The state the air above was worked out for.
  VECTOR3 airPos{}, airVel{};
  MATRIX3 airR{};

  // Tanks and thrusters; their records come from pools, in the order they are made.
  std::vector<std::unique_ptr<Propellant>> props;
  std::vector<std::unique_ptr<Thruster>> thrusters;
  std::vector<std::unique_ptr<Attachment>> attParent, attChild;  // to-parent, child points
  std::vector<std::unique_ptr<Airfoil>> airfoils;
  std::vector<std::unique_ptr<CtrlSurf>> ctrlSurfs;

  // --- what the step does not touch for a free vessel without airfoils

  std::string name, className;
  VesselClass* cls = nullptr;
  VESSEL* iface = nullptr;
  bool focusEnabled = true;
  RecordedCaps caps;

  Propellant* defProp = nullptr;  // explicit default; null = first resource
  std::array<std::unique_ptr<ThGroup>, THGROUP_ATT_BACK + 1> groups;
  std::vector<std::unique_ptr<ThGroup>> userGroups;
  std::vector<Exhaust> exhausts;
  UINT nextExhaustId = 0;
  std::vector<std::unique_ptr<PStream>> streams;
  std::vector<std::unique_ptr<LightEmitter>> lights;
  std::vector<MeshRec> meshes;
  std::vector<Animation> anims;
  double ctrlLevel[AIRCTRL_RUDDERTRIM + 1] = {};
  std::unique_ptr<Visual> visual;

  VECTOR3 surfPos{};                // landed: position in the planet frame
  MATRIX3 surfR = identity();       // landed: rotation vessel->planet
  mutable Geo geo;  // see geoOf

  size_t stepper = SIZE_MAX;  // its place in World::steppers, if the frame calls its module
  ParseScratch scratch;
  struct PendingAttach {
    bool set = false;
    int ci = 0, pi = 0;
    std::string parent;
    int line = 0;  // of the scenario file, for errors
  } pendingAttach;

  double mass() const;
  // Ground contact changes go through here, so the driver hears of them.
  void setGroundContact(bool on) {
    if (landed == on) return;
    landed = on;
    tellChange({.kind = WorldChange::Landed, .vessel = this, .on = on});
  }
  Propellant* defaultProp() const;
  Attachment* parentLink() const;      // my to-parent point while attached, else null
  VesselImpl* parent() const;
  const VesselImpl* root() const;
  ThGroup* group(THGROUP_TYPE t) const;
  void updateAir();                     // atmosphere and airspeed from the current state
  void updateAirIfMoved();              // the same, unless nothing moved since the last update
  void setLanded(double lng, double lat, double hdg);  // place on the surface
  void captureSurface();                // landed: freeze the current state to the surface
  double clearance() const;             // CG height above ground when standing
  // At least clearance() (NaN when it cannot tell), without the normal of the
  // touchdown triangle: |depth| <= |tdp[0]|, bounded by its summed components.
  double clearanceBound() const {
    return std::max(cogElev, 0.0) + 2 * (std::abs(tdp[0].x) + std::abs(tdp[0].y) + std::abs(tdp[0].z));
  }
  VECTOR3 localUp() const;              // planet "up" in the vessel frame
  double altitude() const { return length(pos) - planet::kRadius; }
  double altitudeAboveClearance() const { return altitude() - clearance(); }
  VECTOR3 standingUp() const;           // vessel axis that points up when standing
};

// Engine helpers shared by the engine sources.
inline VesselImpl* V(OBJHANDLE h) { return static_cast<VesselImpl*>(h); }
bool isVessel(const void* h);
VesselImpl* findVessel(const std::string& name);  // case-insensitive
void placeChild(VesselImpl* child);               // from its parent, through the joined points
// Where a vessel hangs in its root's frame, through every joint on the way
// (the identity and 0 for a root).
void offsetInRoot(const VesselImpl* v, MATRIX3& M, VECTOR3& rel);
void detach(VesselImpl* child, double vel);       // free a child; vel along the parent point's dir
void freeAttachments(VesselImpl* v);              // before a vessel goes away
double planetAngle();                             // current rotation angle of the planet
const Geo& geoOf(const VesselImpl* v);            // position, longitude, latitude (no horizon axes)
const Geo& horizonOf(const VesselImpl* v);        // the same with the horizon axes
void applyClassItems(VesselImpl* v, const ConfigFile& cfg, InputError* err, bool* ok);
void stepVessels(double dt);                      // forces and integration of every vessel
void killrot(VesselImpl* v, double dt);
void dropStepper(VesselImpl* v);  // the frame calls its module no more
// A dispersed flight: the wind over global position pos (global frame, m/s),
// the density factor at altitude alt, a new resource's factors, and the
// attitude turned once the dispersed vessel flies free.
VECTOR3 windAt(const VECTOR3& pos, double alt);
double densityFactor(double alt);
void disperseResource(Propellant* p);
void turnAtLiftoff();
// Switch a navigation mode, telling the driver when it changes.
inline void setNavmode(VesselImpl* v, int mode, bool on) {
  const unsigned bit = 1u << mode;
  if (((v->navmodes & bit) != 0) == on) return;
  v->navmodes ^= bit;
  tellChange({.kind = WorldChange::Navmode, .vessel = v, .navmode = mode, .on = on});
}

// Frame matrices for arot angles (radians): R = Rx(a) Ry(b) Rz(c).
MATRIX3 rotFromAngles(const VECTOR3& a);
VECTOR3 anglesFromRot(const MATRIX3& R);
void orthonormalise(MATRIX3& R);
inline MATRIX3 transp(const MATRIX3& A) {
  return _M(A.m11, A.m21, A.m31, A.m12, A.m22, A.m32, A.m13, A.m23, A.m33);
}

struct World {
  SimOptions opt;
  double dt = 0.02;
  long long nstep = 0;
  double t = 0;          // simulation time
  double mjd0 = 51544.5; // date at simt 0
  double theta0 = 0;     // planet angle at simt 0
  mutable double angleKey[2] = {-1, 0}, angle = 0;  // planetAngle() for (t, theta0)
  std::vector<std::unique_ptr<VesselImpl>> vessels;
  // The same vessels by handle and by lower-case name, so that a handle or a
  // name is looked up in constant time however many vessels there are.
  std::unordered_set<const void*> handles;
  std::unordered_map<std::string, VesselImpl*> byName;
  VesselImpl* focus = nullptr;
  std::vector<VesselImpl*> children;  // the step's attached vessels (kept to spare allocations)
  size_t pendingDeletes = 0;          // vessels marked for deletion at the end of the frame
  size_t firing = 0;                  // vessels whose thrusters gave thrust in the last step
  // The module callbacks a frame calls, in list order and side by side, so
  // that the pre- and post-step passes over a large world read nothing else.
  // A vessel going away leaves a hole (null) until the frame's end closes it.
  struct Stepper {
    VESSEL2* callbacks;
    VesselImpl* vessel;
  };
  std::vector<Stepper> steppers;
  bool stepperHoles = false;
  // The driver's change listeners, by id (WorldChange).
  std::vector<std::pair<int, std::function<void(const WorldChange&)>>> listeners;
  double cameraScale = 1;
  std::map<std::string, std::unique_ptr<MeshTemplate>> meshTemplates;
  std::map<std::string, std::unique_ptr<Texture>> textures;
  double mjd() const { return mjd0 + t / 86400.0; }
  // A dispersed flight (Simulation::disperse): what it does to the air, and the
  // vessel still waiting to leave the pad for its attitude to be turned.
  Dispersion disp;
  bool denseDispersed = false;      // disp.density differs from the standard air
  VesselImpl* liftoffPending = nullptr;
};
// The one world of this process, asked for in every call the modules make.
extern World g_world;
inline World& world() { return g_world; }

}  // namespace host
