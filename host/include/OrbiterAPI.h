// The host API's functions and types: vectors, matrices, handles, status
// records, stream and animation descriptions, light emitters, key codes, the
// oapi* functions and the module entry points. The vessel classes are in
// VesselAPI.h and the drawing classes in DrawAPI.h, as the simulator's own SDK
// splits them; names are declared as that SDK declares them, so a module that
// builds against these headers builds against it too.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#define DLLEXPORT __declspec(dllexport)
#define DLLIMPORT __declspec(dllimport)
#else
#include "hostapi_win32.h"
// Module entry points leave the shared library; host functions come from it.
#define DLLEXPORT __attribute__((visibility("default")))
#define DLLIMPORT
#endif
#define DLLCLBK extern "C" DLLEXPORT
#ifdef OAPI_IMPLEMENTATION
#define OAPIFUNC DLLEXPORT
#else
#define OAPIFUNC DLLIMPORT
#endif

const double PI = 3.14159265358979323846;
const double PI05 = PI / 2;
const double PI2 = PI * 2;
const double RAD = PI / 180.0;
const double DEG = 180.0 / PI;

// ---------------------------------------------------------------------------
// Vectors and matrices
typedef union {
  double data[3];
  struct {
    double x, y, z;
  };
} VECTOR3;

typedef union {
  double data[9];
  struct {
    double m11, m12, m13, m21, m22, m23, m31, m32, m33;
  };
} MATRIX3;

inline VECTOR3 _V(double x, double y, double z) {
  VECTOR3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}
inline MATRIX3 _M(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                  double m32, double m33) {
  MATRIX3 m;
  m.m11 = m11, m.m12 = m12, m.m13 = m13;
  m.m21 = m21, m.m22 = m22, m.m23 = m23;
  m.m31 = m31, m.m32 = m32, m.m33 = m33;
  return m;
}
inline VECTOR3 operator+(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline VECTOR3 operator-(const VECTOR3& a, const VECTOR3& b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline VECTOR3 operator-(const VECTOR3& a) { return _V(-a.x, -a.y, -a.z); }
inline VECTOR3 operator*(const VECTOR3& a, double f) { return _V(a.x * f, a.y * f, a.z * f); }
inline VECTOR3 operator*(double f, const VECTOR3& a) { return a * f; }
inline VECTOR3 operator/(const VECTOR3& a, double f) { return _V(a.x / f, a.y / f, a.z / f); }
inline VECTOR3& operator+=(VECTOR3& a, const VECTOR3& b) { return a = a + b; }
inline VECTOR3& operator-=(VECTOR3& a, const VECTOR3& b) { return a = a - b; }
inline VECTOR3& operator*=(VECTOR3& a, double f) { return a = a * f; }
inline VECTOR3& operator/=(VECTOR3& a, double f) { return a = a / f; }
inline double dotp(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Ordinary component formula; in the host's left-handed frames the physics
// writes products with the operands reversed (see the engine).
inline VECTOR3 crossp(const VECTOR3& a, const VECTOR3& b) {
  return _V(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}
inline double length(const VECTOR3& a) { return std::sqrt(dotp(a, a)); }
inline double dist(const VECTOR3& a, const VECTOR3& b) { return length(a - b); }
inline void normalise(VECTOR3& a) { a /= length(a); }
inline VECTOR3 unit(const VECTOR3& a) { return a / length(a); }

inline MATRIX3 identity() { return _M(1, 0, 0, 0, 1, 0, 0, 0, 1); }
inline VECTOR3 mul(const MATRIX3& A, const VECTOR3& b) {
  return _V(A.m11 * b.x + A.m12 * b.y + A.m13 * b.z, A.m21 * b.x + A.m22 * b.y + A.m23 * b.z,
            A.m31 * b.x + A.m32 * b.y + A.m33 * b.z);
}
// Transpose times vector: the inverse of a rotation.
inline VECTOR3 tmul(const MATRIX3& A, const VECTOR3& b) {
  return _V(A.m11 * b.x + A.m21 * b.y + A.m31 * b.z, A.m12 * b.x + A.m22 * b.y + A.m32 * b.z,
            A.m13 * b.x + A.m23 * b.y + A.m33 * b.z);
}
inline MATRIX3 mul(const MATRIX3& A, const MATRIX3& B) {
  return _M(A.m11 * B.m11 + A.m12 * B.m21 + A.m13 * B.m31, A.m11 * B.m12 + A.m12 * B.m22 + A.m13 * B.m32,
            A.m11 * B.m13 + A.m12 * B.m23 + A.m13 * B.m33, A.m21 * B.m11 + A.m22 * B.m21 + A.m23 * B.m31,
            A.m21 * B.m12 + A.m22 * B.m22 + A.m23 * B.m32, A.m21 * B.m13 + A.m22 * B.m23 + A.m23 * B.m33,
            A.m31 * B.m11 + A.m32 * B.m21 + A.m33 * B.m31, A.m31 * B.m12 + A.m32 * B.m22 + A.m33 * B.m32,
            A.m31 * B.m13 + A.m32 * B.m23 + A.m33 * B.m33);
}

typedef struct {
  float r, g, b, a;
} COLOUR4;

// ---------------------------------------------------------------------------
// Opaque handles. Each names a record owned by the host.
typedef void* OBJHANDLE;
typedef void* THRUSTER_HANDLE;
typedef void* THGROUP_HANDLE;
typedef void* PROPELLANT_HANDLE;
typedef void* ATTACHMENTHANDLE;
typedef void* MESHHANDLE;
typedef int* DEVMESHHANDLE;  // distinct from MESHHANDLE: oapiSetTexture overloads on it
typedef void* SURFHANDLE;
typedef void* VISHANDLE;
typedef void* NOTEHANDLE;
typedef void* FILEHANDLE;
typedef void* PSTREAM_HANDLE;
typedef void* AIRFOILHANDLE;
typedef void* ANIMATIONCOMPONENT_HANDLE;

// ---------------------------------------------------------------------------
// Thruster groups
enum THGROUP_TYPE {
  THGROUP_MAIN = 0,
  THGROUP_RETRO,
  THGROUP_HOVER,
  THGROUP_ATT_PITCHUP,
  THGROUP_ATT_PITCHDOWN,
  THGROUP_ATT_YAWLEFT,
  THGROUP_ATT_YAWRIGHT,
  THGROUP_ATT_BANKLEFT,
  THGROUP_ATT_BANKRIGHT,
  THGROUP_ATT_RIGHT,
  THGROUP_ATT_LEFT,
  THGROUP_ATT_UP,
  THGROUP_ATT_DOWN,
  THGROUP_ATT_FORWARD,
  THGROUP_ATT_BACK,
  THGROUP_USER = 0x40,
  THGROUP_USER_LAST = 0xFF
};

// Navigation modes
#define NAVMODE_KILLROT 1
#define NAVMODE_HLEVEL 2
#define NAVMODE_PROGRADE 3
#define NAVMODE_RETROGRADE 4
#define NAVMODE_NORMAL 5
#define NAVMODE_ANTINORMAL 6
#define NAVMODE_HOLDALT 7

// Mesh visibility modes
#define MESHVIS_NEVER 0x00
#define MESHVIS_EXTERNAL 0x01
#define MESHVIS_COCKPIT 0x02
#define MESHVIS_ALWAYS (MESHVIS_EXTERNAL | MESHVIS_COCKPIT)
#define MESHVIS_VC 0x04
#define MESHVIS_EXTPASS 0x10

// Orbit frames for GetElements
#define FRAME_ECL 0
#define FRAME_EQU 1

// Frames of GetAirspeedVector
enum REFFRAME { FRAME_GLOBAL, FRAME_LOCAL, FRAME_REFLOCAL, FRAME_HORIZON };

// Reference of GetAltitude: the planet's mean radius or the ground below
enum AltitudeMode { ALTMODE_MEANRAD, ALTMODE_GROUND };

// ---------------------------------------------------------------------------
// Vessel status record, version 2
#define VS_FUELRESET 0x00000001
#define VS_FUELLIST 0x00000002
#define VS_THRUSTRESET 0x00000004
#define VS_THRUSTLIST 0x00000008
#define VS_DOCKINFOLIST 0x00000010

struct VESSELSTATUS2 {
  DWORD version;  // must be 2
  DWORD flag;     // VS_* bits
  OBJHANDLE rbody;
  OBJHANDLE base;
  int port;
  int status;  // 0 = free flight, 1 = landed
  VECTOR3 rpos, rvel, vrot, arot;
  double surf_lng, surf_lat, surf_hdg;  // radians, landed vessels
  DWORD nfuel;
  struct FUELSPEC {
    DWORD idx;
    double level;
  }* fuel;
  DWORD nthruster;
  struct THRUSTSPEC {
    DWORD idx;
    double level;
  }* thruster;
  DWORD ndockinfo;
  struct DOCKINFOSPEC {
    DWORD idx;
    DWORD ridx;
    OBJHANDLE rvessel;
  }* dockinfo;
  DWORD xpdr;
};

// ---------------------------------------------------------------------------
// Orbital elements (equatorial frame: reference plane normal to the planet's axis)
struct ELEMENTS {
  double a;       // semi-major axis [m]
  double e;       // eccentricity
  double i;       // inclination [rad]
  double theta;   // longitude of ascending node [rad]
  double omegab;  // longitude of periapsis [rad]
  double L;       // mean longitude at epoch [rad]
};

struct ORBITPARAM {
  double SMi;  // semi-minor axis
  double PeD;  // periapsis distance (from the centre)
  double ApD;  // apoapsis distance (from the centre)
  double MnA;  // mean anomaly
  double TrA;  // true anomaly
  double MnL;  // mean longitude
  double TrL;  // true longitude
  double EcA;  // eccentric anomaly
  double Lec;  // linear eccentricity
  double T;    // period
  double PeT;  // time to next periapsis passage
  double ApT;  // time to next apoapsis passage
};

// ---------------------------------------------------------------------------
// Particle streams
struct PARTICLESTREAMSPEC {
  DWORD flags;
  double srcsize;
  double srcrate;
  double v0;
  double srcspread;
  double lifetime;
  double growthrate;
  double atmslowdown;
  enum LTYPE { EMISSIVE, DIFFUSE } ltype;
  enum LEVELMAP { LVL_FLAT, LVL_LIN, LVL_SQRT, LVL_PLIN, LVL_PSQRT } levelmap;
  double lmin, lmax;
  enum ATMSMAP { ATM_FLAT, ATM_PLIN, ATM_PLOG } atmsmap;
  double amin, amax;
  SURFHANDLE tex;
};

// ---------------------------------------------------------------------------
// Touchdown points with their own spring, damping and friction
typedef struct {
  VECTOR3 pos;
  double stiffness;
  double damping;
  double mu;
  double mu_lng;
} TOUCHDOWNVTX;

// Exhaust flame description for AddExhaust (EXHAUSTSPEC *)
typedef struct {
  THRUSTER_HANDLE th;
  double* level;   // null: the thruster's level
  VECTOR3* lpos;   // null: the thruster's position
  VECTOR3* ldir;   // null: opposite the thruster's direction
  double lsize, wsize;
  double lofs;
  double modulate;
  SURFHANDLE tex;
  DWORD flags;
  UINT id;
} EXHAUSTSPEC;

// ---------------------------------------------------------------------------
// Animation components. The base has no virtual destructor: whoever creates a
// component deletes it through its own type.
class MGROUP_TRANSFORM {
 public:
  enum TYPE { NULLTRANSFORM, ROTATE, TRANSLATE, SCALE };
  MGROUP_TRANSFORM() : mesh(0), grp(nullptr), ngrp(0) {}
  MGROUP_TRANSFORM(UINT _mesh, UINT* _grp, UINT _ngrp) : mesh(_mesh), grp(_grp), ngrp(_ngrp) {}
  virtual TYPE Type() const { return NULLTRANSFORM; }
  UINT mesh;
  UINT* grp;
  UINT ngrp;
};

class MGROUP_ROTATE : public MGROUP_TRANSFORM {
 public:
  MGROUP_ROTATE(UINT _mesh, UINT* _grp, UINT _ngrp, const VECTOR3& _ref, const VECTOR3& _axis, float _angle)
      : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), ref(_ref), axis(_axis), angle(_angle) {}
  TYPE Type() const override { return ROTATE; }
  VECTOR3 ref;
  VECTOR3 axis;
  float angle;
};

class MGROUP_TRANSLATE : public MGROUP_TRANSFORM {
 public:
  MGROUP_TRANSLATE(UINT _mesh, UINT* _grp, UINT _ngrp, const VECTOR3& _shift)
      : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), shift(_shift) {}
  TYPE Type() const override { return TRANSLATE; }
  VECTOR3 shift;
};

class MGROUP_SCALE : public MGROUP_TRANSFORM {
 public:
  MGROUP_SCALE(UINT _mesh, UINT* _grp, UINT _ngrp, const VECTOR3& _ref, const VECTOR3& _scale)
      : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), ref(_ref), scale(_scale) {}
  TYPE Type() const override { return SCALE; }
  VECTOR3 ref;
  VECTOR3 scale;
};

// ---------------------------------------------------------------------------
// Aerodynamics
enum AIRFOIL_ORIENTATION { LIFT_VERTICAL, LIFT_HORIZONTAL, FORCE_AND_MOMENT };
enum AIRCTRL_TYPE {
  AIRCTRL_ELEVATOR,
  AIRCTRL_RUDDER,
  AIRCTRL_AILERON,
  AIRCTRL_FLAP,
  AIRCTRL_ELEVATORTRIM,
  AIRCTRL_RUDDERTRIM
};
#define AIRCTRL_AXIS_AUTO 0
#define AIRCTRL_AXIS_YPOS 1
#define AIRCTRL_AXIS_YNEG 2
#define AIRCTRL_AXIS_XPOS 3
#define AIRCTRL_AXIS_XNEG 4

class VESSEL;
typedef void (*AirfoilCoeffFuncEx)(VESSEL* v, double aoa, double M, double Re, void* context, double* cl,
                                   double* cm, double* cd);

// ---------------------------------------------------------------------------
// Files
typedef enum { FILE_IN, FILE_OUT, FILE_APP, FILE_IN_ZEROONFAIL } FileAccessMode;
typedef enum { ROOT, CONFIG, SCENARIOS, TEXTURES, TEXTURES2, MESHES, MODULES } PathRoot;

// HUD
struct HUDPAINTSPEC {
  int W, H;
  int CX, CY;
  double Scale;
  int Markersize;
};

// ---------------------------------------------------------------------------
// Light emitters
class OAPIFUNC LightEmitter {
 public:
  virtual ~LightEmitter() = default;
  void SetIntensity(double in) { intens = in < 0 ? 0 : (in > 1 ? 1 : in); }
  double GetIntensity() const { return intens; }
  void Activate(bool act) { active = act; }
  bool IsActive() const { return active; }

 protected:
  double intens = 1.0;
  bool active = true;
};

class PointLight : public LightEmitter {
 public:
  PointLight(const VECTOR3& p, double r, double a0, double a1, double a2, COLOUR4 d, COLOUR4 s, COLOUR4 a)
      : pos(p), range(r), att0(a0), att1(a1), att2(a2), diffuse(d), specular(s), ambient(a) {}
  VECTOR3 pos;
  double range, att0, att1, att2;
  COLOUR4 diffuse, specular, ambient;
};

// Key codes (keyboard scan codes) and key-state helpers
#define OAPI_KEY_ESCAPE 0x01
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

#define KEYDOWN(buf, key) (((buf)[key] & 0x80) != 0)
#define KEYMOD_LSHIFT(buf) KEYDOWN(buf, OAPI_KEY_LSHIFT)
#define KEYMOD_RSHIFT(buf) KEYDOWN(buf, OAPI_KEY_RSHIFT)
#define KEYMOD_SHIFT(buf) (KEYMOD_LSHIFT(buf) || KEYMOD_RSHIFT(buf))
#define KEYMOD_LCONTROL(buf) KEYDOWN(buf, OAPI_KEY_LCONTROL)
#define KEYMOD_RCONTROL(buf) KEYDOWN(buf, OAPI_KEY_RCONTROL)
#define KEYMOD_CONTROL(buf) (KEYMOD_LCONTROL(buf) || KEYMOD_RCONTROL(buf))
#define KEYMOD_LALT(buf) KEYDOWN(buf, OAPI_KEY_LALT)
#define KEYMOD_RALT(buf) KEYDOWN(buf, OAPI_KEY_RALT)
#define KEYMOD_ALT(buf) (KEYMOD_LALT(buf) || KEYMOD_RALT(buf))

// The HUD drawing surface: declared here, defined in DrawAPI.h.
namespace oapi {
class Sketchpad;
}

// ---------------------------------------------------------------------------
// Objects and vessels
OAPIFUNC OBJHANDLE oapiGetObjectByName(char* name);  // vessels (case-insensitive) and "Earth"
OAPIFUNC OBJHANDLE oapiGetVesselByName(char* name);
OAPIFUNC OBJHANDLE oapiGetGbodyByName(char* name);
OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC bool oapiIsVessel(OBJHANDLE hVessel);
OAPIFUNC OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlternativeCameraTarget = 0);
OAPIFUNC OBJHANDLE oapiGetFocusObject();
OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel);
OAPIFUNC VESSEL* oapiGetFocusInterface();
OAPIFUNC double oapiGetSize(OBJHANDLE hObj);
OAPIFUNC double oapiGetMass(OBJHANDLE hObj);
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos);
OAPIFUNC void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3* vel);
OAPIFUNC void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos);
OAPIFUNC void oapiGetRelativeVel(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* vel);
OAPIFUNC double oapiGetPlanetPeriod(OBJHANDLE hPlanet);

// ---------------------------------------------------------------------------
// Time
OAPIFUNC double oapiGetSimTime();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiGetSimMJD();
OAPIFUNC double oapiGetSysTime();
OAPIFUNC double oapiGetTimeAcceleration();
OAPIFUNC void oapiSetTimeAcceleration(double warp);

// ---------------------------------------------------------------------------
// Camera and screen
OAPIFUNC void oapiCameraScaleDist(double scale);
OAPIFUNC double oapiCameraTargetDist();
OAPIFUNC void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp = 0);

// ---------------------------------------------------------------------------
// Meshes and textures (records only: the installation's files are not needed)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // declared with a const handle
#endif
OAPIFUNC const MESHHANDLE oapiLoadMeshGlobal(const char* fname);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
OAPIFUNC SURFHANDLE oapiLoadTexture(const char* fname, bool dynamic = false);
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(char* name);
OAPIFUNC SURFHANDLE oapiRegisterParticleTexture(char* name);
OAPIFUNC bool oapiSetTexture(MESHHANDLE hMesh, DWORD texidx, SURFHANDLE tex);
OAPIFUNC bool oapiSetTexture(DEVMESHHANDLE hMesh, DWORD texidx, SURFHANDLE tex);

// ---------------------------------------------------------------------------
// Aerodynamics helpers
OAPIFUNC double oapiGetInducedDrag(double cl, double A, double e);
OAPIFUNC double oapiGetWaveDrag(double M, double M1, double M2, double M3, double cmax);

// ---------------------------------------------------------------------------
// Log and debug line
OAPIFUNC void oapiWriteLog(char* line);
OAPIFUNC char* oapiDebugString();  // one buffer of 256 characters
OAPIFUNC void oapiDebugString(const char* str);  // sets that buffer

// ---------------------------------------------------------------------------
// Annotations
OAPIFUNC NOTEHANDLE oapiCreateAnnotation(bool exclusive, double size, const VECTOR3& col);
OAPIFUNC bool oapiDelAnnotation(NOTEHANDLE hNote);
OAPIFUNC void oapiAnnotationSetPos(NOTEHANDLE hNote, double x1, double y1, double x2, double y2);
OAPIFUNC void oapiAnnotationSetSize(NOTEHANDLE hNote, double size);
OAPIFUNC void oapiAnnotationSetColour(NOTEHANDLE hNote, const VECTOR3& col);
OAPIFUNC void oapiAnnotationSetText(NOTEHANDLE hNote, char* note);

// ---------------------------------------------------------------------------
// Input boxes: the callback gets the box, the text and usrdata, and returns true to accept it
OAPIFUNC void oapiOpenInputBox(char* title, bool (*Clbk)(void*, char*, void*), char* buf = 0, int vislen = 20,
                               void* usrdata = 0);

// ---------------------------------------------------------------------------
// Configuration files and items
OAPIFUNC FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root = ROOT);
OAPIFUNC void oapiCloseFile(FILEHANDLE f, FileAccessMode mode);
OAPIFUNC bool oapiReadItem_string(FILEHANDLE f, char* item, char* string);
OAPIFUNC bool oapiReadItem_float(FILEHANDLE f, char* item, double& val);
OAPIFUNC bool oapiReadItem_int(FILEHANDLE f, char* item, int& val);
OAPIFUNC bool oapiReadItem_bool(FILEHANDLE f, char* item, bool& val);
OAPIFUNC bool oapiReadItem_vec(FILEHANDLE f, char* item, VECTOR3& val);
OAPIFUNC void oapiWriteItem_string(FILEHANDLE f, char* item, char* string);
OAPIFUNC void oapiWriteItem_float(FILEHANDLE f, char* item, double val);
OAPIFUNC void oapiWriteItem_int(FILEHANDLE f, char* item, int val);
OAPIFUNC void oapiWriteItem_bool(FILEHANDLE f, char* item, bool val);
OAPIFUNC void oapiWriteItem_vec(FILEHANDLE f, char* item, const VECTOR3& val);
OAPIFUNC void oapiWriteLine(FILEHANDLE f, char* line);

// Scenario blocks
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string);
OAPIFUNC void oapiWriteScenario_int(FILEHANDLE scn, char* item, int i);
OAPIFUNC void oapiWriteScenario_float(FILEHANDLE scn, char* item, double d);
OAPIFUNC void oapiWriteScenario_vec(FILEHANDLE scn, char* item, const VECTOR3& vec);

// ---------------------------------------------------------------------------
// Dialogs (built headless from the module's dialog templates)
class ImGuiDialog;  // dialogs of the simulator's immediate-mode interface; none exist headless
OAPIFUNC HWND oapiOpenDialog(HINSTANCE hDLLInst, int resourceId, DLGPROC msgProc, void* context = 0);
OAPIFUNC void oapiOpenDialog(ImGuiDialog* dlg);
OAPIFUNC void oapiCloseDialog(HWND hDlg);
OAPIFUNC void oapiCloseDialog(ImGuiDialog* dlg);
OAPIFUNC HWND oapiFindDialog(HINSTANCE hDLLInst, int resourceId);
OAPIFUNC INT_PTR oapiDefDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
OAPIFUNC void* oapiGetDialogContext(HWND hDlg);

// ---------------------------------------------------------------------------
// Module entry points every vessel module exports
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel);
DLLCLBK void ovcExit(VESSEL* vessel);
DLLCLBK void InitModule(HINSTANCE hModule);
DLLCLBK void ExitModule(HINSTANCE hModule);

// The API version the module was built against: not the host's, but the module
// glue library's, which also supplies the GetModuleVersion entry point.
int oapiGetModuleVersion();

// The build date every module reports: defined in the one translation unit of
// a module that defines ORBITER_MODULE before including this header.
#ifdef ORBITER_MODULE
DLLCLBK char* ModuleDate() {
  static char date[] = __DATE__;
  return date;
}
#endif
