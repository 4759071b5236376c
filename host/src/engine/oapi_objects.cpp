// The oapi calls about objects, vessels, focus, time, camera, mesh and texture
// records and the aerodynamic helper formulas.
#include <strings.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine.h"

using namespace host;

// A null name gives null without a lookup; otherwise the answer comes from findVessel, which
// matches names without regard to case.
OBJHANDLE oapiGetVesselByName(const char* name) { return name ? findVessel(name) : nullptr; }
// The static_cast selects the const char* overload, so this forwards to it instead of calling
// itself.
OBJHANDLE oapiGetVesselByName(char* name) { return oapiGetVesselByName(static_cast<const char*>(name)); }
OBJHANDLE oapiGetObjectByName(char* name) { return oapiGetObjectByName(static_cast<const char*>(name)); }

// There is one body, so any casing of "Earth" returns the single g_earth record and every other
// name gives null.
OBJHANDLE oapiGetGbodyByName(const char* name) {
  return name && strcasecmp(name, "Earth") == 0 ? earth() : nullptr;
}
OBJHANDLE oapiGetGbodyByName(char* name) { return oapiGetGbodyByName(static_cast<const char*>(name)); }

// Vessels are searched before the body, so a vessel named "Earth" is returned in place of the
// planet.
OBJHANDLE oapiGetObjectByName(const char* name) {
  OBJHANDLE h = oapiGetVesselByName(name);
  return h ? h : oapiGetGbodyByName(name);
}

DWORD oapiGetVesselCount() { return (DWORD)world().vessels.size(); }

// Indices follow the order of world().vessels; a negative or too large index gives null.
OBJHANDLE oapiGetVesselByIndex(int index) {
  auto& vs = world().vessels;
  return index >= 0 && index < (int)vs.size() ? vs[index].get() : nullptr;
}

VESSEL* oapiGetVesselInterface(OBJHANDLE h) { return isVessel(h) ? V(h)->iface : nullptr; }

bool oapiIsVessel(OBJHANDLE h) { return isVessel(h); }

// The status is taken as a VESSELSTATUS2; when creation fails, the reason is written to the log
// and null is returned.
OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status) {
  Simulation* sim = Simulation::current();
  if (!sim || !name || !classname || !status) return nullptr;
  const auto* vs = static_cast<const VESSELSTATUS2*>(status);
  InputError err;
  OBJHANDLE h = sim->createVessel(name, classname, *vs, &err);
  if (!h) oapiWriteLog(const_cast<char*>(("oapiCreateVesselEx failed: " + err.message).c_str()));
  return h;
}

// Removal waits for the end of the frame. pendingDeletes rises only when the flag was still clear,
// so a repeated call counts the vessel once. Its module stops being stepped at once. Focus moves
// to hAlt only when the doomed vessel held it and hAlt is a vessel not itself marked.
bool oapiDeleteVessel(OBJHANDLE h, OBJHANDLE hAlt) {
  if (!isVessel(h)) return false;
  if (!V(h)->pendingDelete) ++world().pendingDeletes;
  V(h)->pendingDelete = true;  // removed at the end of the frame
  dropStepper(V(h));
  if (world().focus == V(h) && isVessel(hAlt) && !V(hAlt)->pendingDelete) oapiSetFocusObject(hAlt);
  return true;
}

OBJHANDLE oapiGetFocusObject() { return world().focus; }

// Returns the previous focus, or null when refused. Asking for the current focus returns it with
// no callbacks or event. Otherwise the old vessel hears of the loss before the new one hears of
// the gain.
OBJHANDLE oapiSetFocusObject(OBJHANDLE h) {
  World& w = world();
  if (!isVessel(h) || !V(h)->focusEnabled) return nullptr;
  VesselImpl* old = w.focus;
  if (old == h) return old;
  w.focus = V(h);
  if (old && old->callbacks) old->callbacks->clbkFocusChanged(false, h, old);
  if (VESSEL2* n2 = V(h)->callbacks) n2->clbkFocusChanged(true, h, old);
  services().recordEvent(Event::Focus, V(h)->name, "");
  return old;
}

VESSEL* oapiGetFocusInterface() { return world().focus ? world().focus->iface : nullptr; }

double oapiGetSize(OBJHANDLE h) {
  if (h == earth()) return planet::kRadius;
  return isVessel(h) ? V(h)->size : 0;
}

// The planet's mass is derived as GM / G: 3.986004418e14 / 6.6743e-11 gives about 5.972e24 kg.
double oapiGetMass(OBJHANDLE h) {
  if (h == earth()) return planet::kMu / planet::kG;
  return isVessel(h) ? V(h)->mass() : 0;
}

// The planet sits still at the global origin; it is asked for as the
// reference of most relative positions, so it is told apart first.
void oapiGetGlobalPos(OBJHANDLE h, VECTOR3* pos) {
  // Any handle that is neither a vessel nor the planet also reads as the origin.
  if (pos) *pos = h != earth() && isVessel(h) ? V(h)->pos : _V(0, 0, 0);
}

void oapiGetGlobalVel(OBJHANDLE h, VECTOR3* vel) {
  if (vel) *vel = h != earth() && isVessel(h) ? V(h)->vel : _V(0, 0, 0);
}

void oapiGetRelativePos(OBJHANDLE h, OBJHANDLE ref, VECTOR3* pos) {
  VECTOR3 a, b;
  oapiGetGlobalPos(h, &a);
  oapiGetGlobalPos(ref, &b);
  if (pos) *pos = a - b;
}

void oapiGetRelativeVel(OBJHANDLE h, OBJHANDLE ref, VECTOR3* vel) {
  VECTOR3 a, b;
  oapiGetGlobalVel(h, &a);
  oapiGetGlobalVel(ref, &b);
  if (vel) *vel = a - b;
}

// The sidereal day: 2 pi / 7.292115e-5 gives about 86164 s.
double oapiGetPlanetPeriod(OBJHANDLE h) { return h == earth() ? 2 * PI / planet::kOmega : 0; }

// ---------------------------------------------------------------------------
// Time

double oapiGetSimTime() { return world().t; }
double oapiGetSimStep() { return world().dt; }
double oapiGetSimMJD() { return world().mjd(); }
double oapiGetSysTime() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// A calendar time fixed in the options makes every call return that same value; without one, the
// system clock is read.
__time64_t _time64(__time64_t* t) {
  const std::optional<int64_t>& fixed = world().opt.calendarTime;
  const __time64_t now = fixed ? *fixed : static_cast<__time64_t>(std::time(nullptr));
  if (t) *t = now;
  return now;
}
double oapiGetTimeAcceleration() { return 1.0; }
void oapiSetTimeAcceleration(double) {}  // the headless run has a fixed step

// ---------------------------------------------------------------------------
// Camera and screen

void oapiCameraScaleDist(double scale) {
  // Scales multiply into the running factor; zero or negative scales are ignored.
  if (scale > 0) world().cameraScale *= scale;
}
// The distance is four sizes of the focus vessel, or 50 m without a focus, times the running
// scale: a vessel of size 10 after a scale of 0.5 gives 20.
double oapiCameraTargetDist() {
  VesselImpl* f = world().focus;
  return (f ? 4 * f->size : 50) * world().cameraScale;
}
void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) {
  if (w) *w = world().opt.viewportWidth;
  if (h) *h = world().opt.viewportHeight;
  if (bpp) *bpp = 32;
}

// ---------------------------------------------------------------------------
// Mesh and texture records: the installation's files are not needed, a name is
// remembered once and the same record handed out for it every time.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // declared so by the simulator's API
const MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
  if (!fname || !*fname) return nullptr;
  // The first request fills the empty map slot. Later ones get the same pointer, which stays valid
  // because std::map nodes do not move.
  auto& m = world().meshTemplates[fname];
  if (!m) m = std::make_unique<MeshTemplate>(MeshTemplate{fname});
  return m.get();
}
#pragma GCC diagnostic pop

static SURFHANDLE textureRecord(const char* name) {
  if (!name || !*name) return nullptr;
  auto& t = world().textures[name];
  if (!t) t = std::make_unique<Texture>(Texture{name});
  return t.get();
}

SURFHANDLE oapiLoadTexture(const char* fname, bool) { return textureRecord(fname); }
SURFHANDLE oapiRegisterExhaustTexture(char* name) { return textureRecord(name); }
SURFHANDLE oapiRegisterParticleTexture(char* name) { return textureRecord(name); }

bool oapiSetTexture(DEVMESHHANDLE hMesh, DWORD texidx, SURFHANDLE tex) {
  if (!hMesh) return false;
  // Each index keeps the last texture set on it.
  reinterpret_cast<DevMesh*>(hMesh)->tex[texidx] = tex;
  return true;
}

// Template meshes are records without textures: nothing to change.
bool oapiSetTexture(MESHHANDLE hMesh, DWORD, SURFHANDLE) { return hMesh != nullptr; }

// ---------------------------------------------------------------------------
// Aerodynamic helpers

double oapiGetInducedDrag(double cl, double A, double e) {
  // For example, cl 0.5, A 8, e 0.8 gives 0.25 / 20.1, about 0.0124.
  if (A <= 0 || e <= 0) return 0;
  return cl * cl / (PI * A * e);
}

// The drag is zero below M1, ramps linearly to cmax at M2, and stays flat up to M3.
double oapiGetWaveDrag(double M, double M1, double M2, double M3, double cmax) {
  if (M < M1) return 0;
  if (M < M2) return M2 > M1 ? cmax * (M - M1) / (M2 - M1) : cmax;
  if (M < M3) return cmax;
  if (M <= 1.0) return cmax;  // M3 below 1: the supersonic decay is not defined there
  // Beyond M3 it falls off: with M3 2, cmax 0.1 and M 3 the result is 0.1 sqrt(3/8), about 0.061.
  return cmax * std::sqrt((M3 * M3 - 1) / (M * M - 1));
}
