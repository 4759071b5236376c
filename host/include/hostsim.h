// The host's own face for the command line and the tests: run a world, step it,
// load and save scenarios, feed keys and input-box answers, and read back what
// happened. Modules never include this header: it is not part of the
// simulator's API, and a vessel module that includes it does not build.
#pragma once

#ifdef TALVOR_VESSEL_MODULE
#error "hostsim.h is the headless host's driver API; vessel modules include only hostapi.h"
#endif

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostapi.h"

// The tools and tests pass string constants to these; the simulator's own
// declarations take char *, which vessel modules keep to.
OBJHANDLE oapiGetObjectByName(const char* name);
OBJHANDLE oapiGetVesselByName(const char* name);
OBJHANDLE oapiGetGbodyByName(const char* name);
void oapiWriteLog(const char* line);

namespace host {

class VesselImpl;

// The callback interfaces of a vessel, by the version it reports (VESSEL has no
// virtual members, so a VESSEL * is converted by its version, not by its type);
// null when the vessel's class is older.
inline VESSEL2* asVessel2(VESSEL* v) { return v && v->Version() >= 1 ? static_cast<VESSEL2*>(v) : nullptr; }
inline VESSEL3* asVessel3(VESSEL* v) { return v && v->Version() >= 2 ? static_cast<VESSEL3*>(v) : nullptr; }

// Heading of the vessel's nose over the local horizon [rad], 0 north, 90 degrees east.
double vesselHeading(const VESSEL* v);
// The engine's record behind a vessel, for tests that look at what the host keeps.
VesselImpl* vesselImpl(const VESSEL* v);
// How many animations the vessel has made (deleted ones still hold their index).
UINT animationCount(const VESSEL* v);
// One standard scenario line (STATUS, POS, RPOS, ...) as ParseScenarioLineEx
// reads it; false when the line is not a standard one.
bool parseStandardLine(const VESSEL* v, char* line, void* status);

// Something a person watching the run would want to see, time-stamped.
struct Event {
  enum Kind { Log, Debug, VesselCreated, VesselDeleted, Sound, Annotation, Dialog, Control, InputBox, Focus };
  Kind kind;
  double simt;     // simulation time [s]
  std::string who;  // vessel name where there is one; for a Control, the window caption and control id
  std::string text;
};

// Raised for bad input (scenario, class file, module): names file and line.
struct InputError {
  std::string file;
  int line = 0;  // 0 when the whole file is at fault
  std::string message;
  std::string what() const;
};

struct SimOptions {
  double dt = 0.02;            // fixed step length [s]
  std::string outDir;          // run folder: log, files the modules write; config reads look here first
  std::vector<std::string> configDirs;  // shipped configuration folders, searched after outDir
  std::vector<std::string> moduleDirs;  // where the modules' shared libraries are
  std::optional<int64_t> calendarTime;  // seconds the modules read as the calendar time; unset: the real time
  DWORD viewportWidth = 1280, viewportHeight = 800;  // pixels, as oapiGetViewportSize reports them
  bool keepEvents = true;      // false: events go only to the listener (a run of any length in bounded memory)
};

// One text call of a HUD drawing: where it went and what it said.
struct HudText {
  int x = 0, y = 0;
  std::string text;
};

// What the headless screen shows right now, for a front end that draws it.
struct ControlView {
  int id = 0;
  std::string cls, text;                    // "Static", "Button", ...
  bool visible = true;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  int fontHeight = 0;                       // pixels of a font the module set; 0: the dialog's own
};
struct WindowView {
  HWND handle = nullptr;
  std::string caption;
  bool visible = true;
  int width = 0, height = 0;  // dialog units
  std::vector<ControlView> controls;
};
struct AnnotationView {
  std::string text;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // fractions of the screen
  double size = 1;
  VECTOR3 colour{};                         // red, green, blue, 0 to 1
};

struct InputBoxView {
  uintptr_t id = 0;  // never reused in a run
  std::string title;
  int length = 20;  // characters the box shows (the module's vislen)
};

// ---------------------------------------------------------------------------
// What changed in the world, told to the driver as it happens, so that it
// follows the world instead of asking every vessel (or the file system) in
// every frame. Told synchronously, in the middle of a step: a listener notes
// what it needs and looks at the world once the step is over. Nothing is told
// while a Simulation ends.
struct WorldChange {
  enum Kind {
    FileWritten,    // a module wrote a file below the run folder and closed it: `file`
    VesselCreated,  // `vessel` was added to the list (it is being made: look at it after the step)
    VesselDeleted,  // `vessel` is gone: the handle is only a key to forget, and may be reused
    Attached,       // `vessel` hangs on `other` now
    Released,       // `vessel` no longer hangs on `other`
    Landed,         // `vessel`'s own ground contact changed: `on` (a child reports its root's)
    Navmode,        // `vessel`'s navigation mode `navmode` was switched `on` or off
  };
  Kind kind = FileWritten;
  double simt = 0;                       // simulation time [s]
  OBJHANDLE vessel = nullptr, other = nullptr;
  std::string file{};                    // relative to the run folder, '/' between folders
  int navmode = 0;
  bool on = false;
  VECTOR3 pos{};                         // VesselDeleted: where it was last, planet frame [m]
};

// What a vessel would draw, as the host keeps it (the records of its meshes,
// attachments, exhausts, particle streams, lights and animations), for a front
// end that shows the vessels. Positions and directions in the vessel frame.
struct LookMesh {
  int index = 0;        // the vessel's mesh index
  std::string name;     // as loaded ("Talvor/padta", ...)
  VECTOR3 ofs{};
  int vis = 0;          // MESHVIS_* bits
};
struct LookAttachment {
  bool toParent = false;
  VECTOR3 pos{}, dir{}, rot{};
  std::string id;
  std::string peer;     // the vessel joined at this point; empty when free
};
struct LookThruster {
  VECTOR3 pos{}, dir{};
  double maxThrust = 0;  // [N], vacuum
};
struct LookExhaust {
  int thruster = -1;     // index into the vessel's thrusters
  double length = 0, width = 0;  // [m] at full level
  VECTOR3 pos{}, dir{};  // dir: the way the flame points
  std::string texture;
};
struct LookStream {
  uintptr_t id = 0;      // stable while the stream lives
  int thruster = -1;     // index of its thruster; -1: its own level
  VECTOR3 pos{}, dir{};
  PARTICLESTREAMSPEC spec{};
  std::string texture;   // empty: the host's default
};
struct LookLight {
  VECTOR3 pos{};
  double range = 0, att0 = 0, att1 = 0, att2 = 0;
  COLOUR4 diffuse{};
};
struct LookComponent {
  int type = 0;          // MGROUP_TRANSFORM::TYPE: 1 rotate, 2 translate, 3 scale
  int mesh = 0;
  std::vector<UINT> groups;
  VECTOR3 ref{}, vec{};  // vec: the axis, the shift or the scale factors
  double angle = 0;      // [rad], rotations
  double state0 = 0, state1 = 1;
  int parent = -1;       // index into the same animation's components
};
struct LookAnimation {
  bool used = true;
  std::vector<LookComponent> comps;
};
struct VesselLook {
  std::string name, cls;
  double size = 1;
  VECTOR3 cs{};            // cross sections [m2]
  VECTOR3 cameraOffset{};
  std::vector<LookMesh> meshes;
  std::vector<LookAttachment> attachments;
  std::vector<LookThruster> thrusters;
  std::vector<LookExhaust> exhausts;
  std::vector<LookStream> streams;
  std::vector<LookLight> lights;
  std::vector<LookAnimation> anims;
};
// What changes every frame: where the vessel is in the planet frame, and the
// levels and states its look reads.
struct VesselPose {
  VECTOR3 pos{};           // planet frame [m]
  MATRIX3 R{};             // vessel -> planet frame
  double density = 0, pressure = 0;  // of the air around it
  std::vector<double> thrusterLevels, streamLevels, animStates;  // in the look's order
};
VesselLook describeVessel(OBJHANDLE vessel);
VesselPose poseOf(OBJHANDLE vessel);

// ---------------------------------------------------------------------------
// A dispersed flight: values drawn for one launch, which the host applies to
// what the modules ask of it, so a module flies a slightly different vehicle
// through slightly different air without knowing. Every factor is 1 and every
// offset 0 by default: an undispersed world flies exactly as without this.
//
// A stage is a propellant resource of the dispersed vessel, numbered by the
// order the vessel made its resources (1 the first made); a thruster belongs to
// the stage of the resource that feeds it, so a resource's thrust factor
// follows it when the module moves thrusters between resources.
struct StageFactors {
  double all = 1;                 // for every resource
  std::map<int, double> stage;    // resource number -> factor, on top of `all`
  double of(int number) const {
    auto it = stage.find(number);
    return it == stage.end() ? all : all * it->second;
  }
};
// The wind at one height: speed [m/s] and the direction it blows from [deg,
// clockwise from north]. Levels go up in altitude; between two, both are interpolated linearly
// (the direction the short way round); below the lowest the lowest holds,
// above the highest the air is calm.
struct WindLevel {
  double altitude = 0, speed = 0, fromDeg = 0;
};
// The air's density as flown: rho(h) = scale rho0(h) (1 + wave sin(2 pi h / wavelength + phase)).
struct DensityDispersion {
  double scale = 1, wave = 0, wavelength = 15000, phase = 0;  // -, -, m, rad
};
struct Dispersion {
  std::string vessel;  // the dispersed vessel; empty: the focus vessel
  StageFactors thrust, isp, propellant;  // thrust at a given level; propellant per thrust; propellant loaded
  double dryMass = 1;  // the vessel's empty mass as flown, per the mass the module gives
  double drag = 1;     // its drag (a factor on the drag coefficients)
  DensityDispersion density;
  std::vector<WindLevel> wind;  // every vessel flies in it; empty: calm
  double liftoffDelay = 0;      // s: the whole flight happens this much later on the calendar
  // The vessel's attitude when it first flies free (off the pad), turned from
  // the attitude it had by pitch (about its x axis), yaw (y) and roll (z) [rad].
  VECTOR3 liftoffAttitude{};
};

class Simulation {
 public:
  explicit Simulation(const SimOptions& opt);
  ~Simulation();  // ends every vessel (ovcExit) and unloads the modules (ExitModule)
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The one simulation alive in this process (modules reach it through the oapi calls).
  static Simulation* current();

  // Scenario files. On failure returns false and fills err; the world is then empty.
  bool loadScenario(const std::string& path, InputError* err);
  bool saveScenario(const std::string& path, std::string* err) const;  // written whole or not at all

  // Create a vessel directly (as oapiCreateVesselEx does); null with err filled on failure.
  OBJHANDLE createVessel(const std::string& name, const std::string& classname, const VESSELSTATUS2& vs,
                         InputError* err);

  // One frame of fixed length.
  void step();
  double simTime() const;
  double mjd() const;
  double dt() const;
  void setMjd(double mjd);

  // User input: keys held together (scan codes) delivered as a buffered key press
  // to the focus vessel; answers for input boxes, used in order as boxes open.
  void pressKeys(const std::vector<DWORD>& keys);
  void queueInputAnswer(const std::string& text);
  // The user dismisses the oldest open input box: its callback is not called.
  // False when no box is open.
  bool cancelInputBox();
  // The user clicks a window's close box (IDCANCEL to its procedure, as the
  // real close box sends). False when no such window is open.
  bool closeWindow(HWND window);

  // The screen: open windows (in opening order), annotations, the input
  // boxes waiting for an answer (oldest first).
  std::vector<WindowView> windows() const;
  std::vector<AnnotationView> annotations() const;
  std::vector<InputBoxView> inputBoxes() const;

  // What happened (nothing kept without SimOptions::keepEvents). The listener
  // (if any) sees each event as it is recorded.
  const std::vector<Event>& events() const;
  void setEventListener(std::function<void(const Event&)> fn);
  std::string debugString() const;
  // The texts the focus vessel draws in its clbkDrawHUD, in order (drawn on request).
  std::vector<HudText> drawHud();

  std::vector<OBJHANDLE> vessels() const;  // in creation order
  // The lines a vessel would write into a saved scenario right now (its block
  // without the name line and END): how the tools read a vessel's own keys.
  std::string vesselState(OBJHANDLE vessel) const;
  // The values a vessel gives some keys of its own (its module's items, not the
  // standard lines) in its saved state, asked for without writing the state:
  // key as given -> value, a key the vessel does not write left out. Cheap
  // enough for every step; a vessel of a data-only class has none.
  std::map<std::string, std::string> ownKeys(OBJHANDLE vessel, const std::vector<std::string>& keys) const;
  std::string logPath() const;

  // Applies a dispersion to the loaded world (after loadScenario, before the
  // first step): the dispersed vessel's propellant resources and those it makes
  // later, its masses and drag, the air and the calendar. False with err when
  // the vessel is not there.
  bool disperse(const Dispersion& d, std::string* err);
  // The air's motion over the ground (empty: calm), without any other dispersion.
  void setWind(const std::vector<WindLevel>& levels);

  // ---- The world's changes (WorldChange), and what a driver asks after each step.
  // A listener hears every change until it stops; ids are never reused in a process.
  int listen(std::function<void(const WorldChange&)> fn);
  void stopListening(int id);  // an id already gone is ignored
  // Whether any vessel's thrusters gave thrust in the last step (the vessels
  // deleted at its end left out), without asking each vessel.
  bool thrustInLastStep() const;
};

}  // namespace host
