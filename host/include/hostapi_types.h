// Basic types of the host API: vectors, matrices, handles, status records,
// stream and animation descriptions. Everything here is plain data, declared
// as the simulator's own SDK declares it, so a module that builds against these
// headers builds against that SDK too.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Module entry points leave the shared library; host functions come from it.
#define DLLEXPORT __attribute__((visibility("default")))
#define DLLIMPORT
#define DLLCLBK extern "C" DLLEXPORT
#ifdef OAPI_IMPLEMENTATION
#define OAPIFUNC DLLEXPORT
#else
#define OAPIFUNC DLLIMPORT
#endif

// The Windows calling convention of callbacks the host calls (dialog procedures).
// It only means something on the 32-bit target, where a procedure declared
// without it does not convert to the host's function-pointer type.
#ifndef CALLBACK
#if defined(__i386__)
#ifndef __stdcall
#define __stdcall __attribute__((__stdcall__))
#endif
#define CALLBACK __stdcall
#else
#define CALLBACK
#endif
#endif

#ifndef PI
#define PI 3.14159265358979323846
#endif
#define RAD (PI / 180.0)
#define DEG (180.0 / PI)

// ---------------------------------------------------------------------------
// Win32 scalar types the modules use
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int BOOL;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t INT_PTR;
typedef intptr_t LRESULT;
typedef unsigned char BYTE;
typedef uint16_t WORD;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HWND__;
typedef HWND__* HWND;
struct HFONT__;
typedef HFONT__* HFONT;
struct HDC__;
typedef HDC__* HDC;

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
